/*
 * Tests the program-wide store of hosts and keys, and the change of web addresses into socket
 * addresses. Entries stay in the store after a test ends, so host and key names set here begin
 * with TEST_, which lets other tests tell them apart.
 */
#include "foundation/app_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <thread>
#include <vector>

namespace {

// A name one letter longer, one letter shorter or in another case finds nothing. Hosts and keys
// are held apart, so a host's name gives no key and a key's name gives no host.
TEST(AppConfigTest, LookupsCompareWholeNamesCaseSensitively) {
  AppConfig::SetHost("TEST_LOOKUP_HOST", "https://a.example");
  AppConfig::SetAppKey("TEST_LOOKUP_KEY", "k");
  EXPECT_EQ(AppConfig::GetHost("TEST_LOOKUP_HOST"), "https://a.example");
  EXPECT_EQ(AppConfig::GetHost("TEST_LOOKUP_HOSTS"), "");
  EXPECT_EQ(AppConfig::GetHost("TEST_LOOKUP_HOS"), "");
  EXPECT_EQ(AppConfig::GetHost("test_lookup_host"), "");
  EXPECT_EQ(AppConfig::GetAppKey("TEST_LOOKUP_KEY"), "k");
  EXPECT_EQ(AppConfig::GetAppKey("TEST_LOOKUP_HOST"), "");
  EXPECT_EQ(AppConfig::GetHost("TEST_LOOKUP_KEY"), "");
}

TEST(AppConfigTest, LookupsAddNoEntryAndReplacingKeepsOneName) {
  const std::list<std::string> before = AppConfig::GetHostNames();
  EXPECT_EQ(AppConfig::GetHost("TEST_ABSENT"), "");
  // Looking up an absent name must not insert it, as operator[] on a map would.
  EXPECT_EQ(AppConfig::GetHostNames(), before);

  // A repeated run of the test finds the name set already.
  const bool known = std::count(before.begin(), before.end(), "TEST_REPLACED") > 0;
  AppConfig::SetHost("TEST_REPLACED", "https://one.example");
  AppConfig::SetHost("TEST_REPLACED", "https://two.example");
  EXPECT_EQ(AppConfig::GetHost("TEST_REPLACED"), "https://two.example");
  std::list<std::string> after = AppConfig::GetHostNames();
  // One name more on the first run, none more on a repeated one, though SetHost was called twice.
  EXPECT_EQ(after.size(), before.size() + (known ? 0 : 1));
  EXPECT_EQ(std::count(after.begin(), after.end(), "TEST_REPLACED"), 1);
  EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
}

TEST(AppConfigTest, ReadersNeverSeeAHalfReplacedValue) {
  const std::string a(4096, 'a');
  const std::string b(4096, 'b');
  // Set before the writer starts, so that the first read cannot meet an older value that is
  // neither a nor b.
  AppConfig::SetApiHost(a);
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      AppConfig::SetApiHost(i % 2 ? a : b);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const std::string value = AppConfig::GetApiHost();
    ASSERT_TRUE(value == a || value == b);
  }
  writer.join();
}

}  // namespace

TEST(AppConfigTest, SocketAddressesKeepTheHostsSecurity) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://api.example:8443", "wss://api.example:8443"},
      {"http://127.0.0.1:80", "ws://127.0.0.1:80"},
      {"wss://api.example", "wss://api.example"},
      {"ws://api.example", "ws://api.example"},
      {"https://a.example/http://b", "wss://a.example/http://b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppConfig::ToSocketAddress(c.first), c.second) << c.first;
  }
}
