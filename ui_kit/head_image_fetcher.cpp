/*
 * Keeps one fetcher for the process behind a mutex.
 */
#include "ui_kit/head_image_fetcher.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& FetcherMutex() {
  static std::mutex mutex;
  return mutex;
}

HeadImageFetcher& Fetcher() {
  static HeadImageFetcher fetcher;
  return fetcher;
}

}  // namespace

void SetHeadImageFetcher(HeadImageFetcher fetcher) {
  std::lock_guard<std::mutex> lock(FetcherMutex());
  Fetcher() = std::move(fetcher);
}

void FetchHeadImage(const HeadImageFetch& fetch, HeadImageFetchDone done) {
  HeadImageFetcher fetcher;
  {
    // The copy lets the fetcher run outside the lock, so one that calls SetHeadImageFetcher, or
    // whose done starts another fetch, does not deadlock.
    std::lock_guard<std::mutex> lock(FetcherMutex());
    fetcher = Fetcher();
  }
  if (!fetcher) {
    if (done) {
      done(std::string());
    }
    return;
  }
  fetcher(fetch, std::move(done));
}
