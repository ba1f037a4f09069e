#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "service/https_client.h"

namespace {

constexpr char kUnreachable[] = "https://127.0.0.1:9/";

// The counter is process-wide, so the first request is made in a fresh
// process: the threadsafe style starts this test alone in a new one.
TEST(HttpClientTest, FirstRequestOfTheProcessHasIdZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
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

}  // namespace
