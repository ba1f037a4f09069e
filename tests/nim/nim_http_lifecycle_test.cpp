#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/nim/nim_http.h"

namespace {

// How often each posted request completed.
class Completions {
public:
  const void* Add() {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_.push_back(std::make_unique<std::atomic<int>>(0));
    return counts_.back().get();
  }
  static void Complete(const void* user_data, bool, int, const char*) {
    ++*static_cast<std::atomic<int>*>(const_cast<void*>(user_data));
  }
  std::vector<int> Counts() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> counts;
    for (const auto& count : counts_) {
      counts.push_back(count->load());
    }
    return counts;
  }

private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::atomic<int>>> counts_;
};

// A loopback port where nothing listens: each request fails at once, without leaving the machine.
void PostRefused(Completions* completions) {
  HttpRequestHandle request = nim_http_create_request("http://127.0.0.1:1/", nullptr, 0,
                                                      Completions::Complete, completions->Add());
  nim_http_post_request(request);
}

}  // namespace

TEST(NimHttpLifecycleTest, RequestsPostedWhileTheLibraryStartsAndStopsCompleteOnce) {
  // A fixed number of requests, so that a slow machine does the same work, only slower;
  // the library keeps starting and stopping until the last of them went out.
  constexpr int kPosters = 4;
  constexpr int kRequestsEach = 250;
  Completions completions;
  std::atomic<int> posting{kPosters};
  std::vector<std::thread> posters;
  for (int i = 0; i < kPosters; ++i) {
    posters.emplace_back([&] {
      for (int request = 0; request < kRequestsEach; ++request) {
        PostRefused(&completions);
      }
      --posting;
    });
  }
  for (int round = 0; round < 50 || posting > 0; ++round) {
    nim_http_init();
    std::this_thread::yield();
    nim_http_uninit();
  }
  for (std::thread& poster : posters) {
    poster.join();
  }
  const std::vector<int> counts = completions.Counts();
  ASSERT_EQ(counts.size(), static_cast<size_t>(kPosters * kRequestsEach));
  for (size_t i = 0; i < counts.size(); ++i) {
    ASSERT_EQ(counts[i], 1) << "request " << i;
  }
}
