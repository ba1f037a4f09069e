/*
 * Checks that the shared HTTP client numbers its requests from 0 and refuses schemes other than
 * http and https. Replies arrive through a callback, and the scheme test blocks until it has run
 * before looking at the result.
 */
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "service/https_client.h"

namespace {

constexpr char kUnreachable[] = "https://127.0.0.1:9/";

// The counter is process-wide, so the first request is made in a fresh
// process: the threadsafe style starts this test alone in a new one.
TEST(HttpClientTest, FirstRequestOfTheProcessHasIdZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // POST, GET, PUT and DELETE draw from one counter: the first POST gets 0, the next three
  // requests take 1 to 3, and the second POST gets 4. The ids go to stderr because that is what
  // the death test matches.
  EXPECT_EXIT(
      {
        CHttpClient& client = CHttpClient::GetInstance();
        const int64_t first =
            client.AddPostRequest(kUnreachable, "a=1", nullptr, CHttpRequestCallback());
        client.AddGetRequest(kUnreachable, nullptr, CHttpRequestCallback());
        client.AddPutRequest(kUnreachable, nullptr, CHttpRequestCallback());
        client.AddDeleteRequest(kUnreachable, nullptr, CHttpRequestCallback());
        const int64_t fifth =
            client.AddPostRequest(kUnreachable, "a=2", nullptr, CHttpRequestCallback());
        client.Stop();
        std::fprintf(stderr, "ids %lld %lld\n", static_cast<long long>(first),
                     static_cast<long long>(fifth));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "ids 0 4");
}

// Only http and https are fetched: a local file or another protocol never is,
// and nothing of it reaches the reply.
TEST(HttpClientTest, OtherSchemesAreRefused) {
  // The file really exists, so an empty response can't be put down to a missing one.
  const std::string path = ::testing::TempDir() + "client_scheme_probe.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("local secret", file);
  std::fclose(file);
  for (const std::string& url : {"file://" + path, std::string("ftp://127.0.0.1:9/x"),
                                 std::string("dict://127.0.0.1:9/x")}) {
    std::mutex lock;
    std::condition_variable done;
    std::shared_ptr<CHttpRequest> reply;
    // The callback uses these locals by reference and notifies while holding the lock, so the
    // waiting side cannot go on and destroy them before the notification is done.
    CHttpClient::GetInstance().AddGetRequest(url, nullptr,
                                             [&](const std::shared_ptr<CHttpRequest>& request) {
                                               std::lock_guard<std::mutex> hold(lock);
                                               reply = request;
                                               done.notify_one();
                                             });
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(done.wait_for(hold, std::chrono::seconds(30), [&] { return reply != nullptr; }))
        << url;
    // A failed connection to port 9 would give a different result code, so this one shows that the
    // scheme was refused.
    EXPECT_EQ(reply->result, CURLE_UNSUPPORTED_PROTOCOL) << url;
    EXPECT_EQ(reply->response, "") << url;
  }
  std::remove(path.c_str());
}

}  // namespace
