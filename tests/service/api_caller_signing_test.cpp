/*
 * Checks how request parameters are signed, encoded and laid out in URLs, form bodies and header
 * lines, and how secrets are masked in text. Sign and the URL builders write ts and sign into the
 * caller's map, so the tests read the map after the call and recompute the digest from it. The
 * signing rule is the MD5 of the key, the path and the parameter values, sorted as strings and
 * joined without separators. Key, context, port, host and clock are static state that SigningTest
 * sets anew for its tests.
 */
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "foundation/app_config.h"
#include "foundation/sys_util.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/https_client.h"

namespace {

constexpr int64_t kFixedTime = 1700000000;
// Laid out as Sign builds a ts: six digits (012345), ten digits of seconds (1700000000, equal to
// kFixedTime), then the device part. A map that already holds it gives a repeatable signature.
constexpr char kFixedTs[] = "0123451700000000aabbccddeeff";

class SigningTest : public ::testing::Test {
protected:
  // These settings outlive a test; setting them here lets a test change the port without putting
  // it back.
  void SetUp() override {
    ApiSettings::sign_key = "k";
    ApiSettings::context = "/api";
    ApiSettings::port = 443;
    AppConfig::SetApiHost("https://api.example.test");
    ApiCaller::SetClock([]() { return kFixedTime; });
  }
  void TearDown() override {
    ApiCaller::SetClock([]() { return static_cast<int64_t>(std::time(nullptr)); });
  }
};

TEST(Md5HexTest, KnownDigests) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(UrlEncodeTest, ServiceEncoding) {
  // A space becomes + here, and -, . and _ are escaped. The last input gets an explicit length of
  // 5 to hold a zero byte; encoding stops there, giving ab.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a b/c", "a+b%2Fc"},
      {"-._&", "%2D%2E%5F%26"},
      {"=!~*'()", "=!~*'()"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEncode(c.first), c.second) << c.first;
  }
}

TEST(PercentEncodeTest, KeepsOnlyUnreserved) {
  // Unlike UrlEncode, this leaves - . _ ~ alone and turns a space into %20.
  EXPECT_EQ(PercentEncode("aZ9-._~"), "aZ9-._~");
  EXPECT_EQ(PercentEncode("a b+c=d&e/f"), "a%20b%2Bc%3Dd%26e%2Ff");
  EXPECT_EQ(PercentEncode("\r\n"), "%0D%0A");
}

TEST_F(SigningTest, TimeStampHasPrefixSecondsAndDevice) {
  ApiParams params;
  ApiCaller().Sign("/v3/common/ts", params);
  const std::string& ts = params["ts"];
  ASSERT_TRUE(std::regex_match(ts.substr(0, 6), std::regex("[0-9]{6}"))) << ts;
  EXPECT_EQ(ts.substr(6, 10), "1700000000");
  EXPECT_EQ(ts.substr(16), GetMacAddress());
}

TEST_F(SigningTest, SignatureOverKeyPathAndSortedValues) {
  // In byte order the path comes first (/ is 0x2F), then the ts (digits start at 0x30), then k.
  ApiParams params{{"ts", kFixedTs}};
  std::string sign = ApiCaller().Sign("/v3/common/ts", params);
  EXPECT_EQ(sign, "9b9996b2ab1e0c31c6ba32ad13dd8c78");
  EXPECT_EQ(params["sign"], sign);

  ApiParams more{
      {"ts", kFixedTs}, {"q", "a+b"}, {"name", "\xE4\xB8\xAD\xE6\x96\x87"}, {"p", "x/y"}};
  EXPECT_EQ(ApiCaller().Sign("/item/list", more), "be09697d1609e9e9cc68a0bcb99ae6b4");
}

TEST_F(SigningTest, EmptyMapQueryHoldsSignThenTs) {
  ApiParams params;
  std::string url = ApiCaller().BuildUrl("/v3/common/ts", params);
  // The map is read only after BuildUrl has filled it. Port 443 is written out although the scheme
  // is https.
  std::string expected = "https://api.example.test:443/api/v3/common/ts?sign=" + params["sign"] +
                         "&ts=" + params["ts"];
  EXPECT_EQ(url, expected);
  EXPECT_EQ(params["sign"], Md5Hex([&]() {
              std::vector<std::string> items{"k", "/v3/common/ts", params["ts"]};
              std::sort(items.begin(), items.end());
              return items[0] + items[1] + items[2];
            }()));
}

TEST_F(SigningTest, HostWithItsOwnPortKeepsIt) {
  const std::string host = AppConfig::GetApiHost();
  // The configured port 443 is not appended, since this host already names 8443.
  AppConfig::SetApiHost("https://localhost:8443");
  ApiParams params;
  std::string url = ApiCaller().BuildUrl("/v3/common/ts", params);
  AppConfig::SetApiHost(host);
  EXPECT_EQ(url.rfind("https://localhost:8443/api/v3/common/ts?", 0), 0u) << url;
}

TEST_F(SigningTest, ReusedMapKeepsItsTsAndSign) {
  // Values already present are neither replaced nor skipped: old takes part in the new digest, in
  // the order /x, ts, k, old. A caller that reuses a map thus gets a return value that differs
  // from the sign in the map.
  ApiParams params{{"ts", kFixedTs}, {"sign", "old"}};
  std::string sign = ApiCaller().Sign("/x", params);
  EXPECT_EQ(params["ts"], kFixedTs);
  EXPECT_EQ(params["sign"], "old");
  EXPECT_NE(sign, "old");
  std::vector<std::string> items{"k", "/x", kFixedTs, "old"};
  std::sort(items.begin(), items.end());
  EXPECT_EQ(sign, Md5Hex(items[0] + items[1] + items[2] + items[3]));
}

TEST_F(SigningTest, PortAndCompleteUrl) {
  ApiParams params{{"ts", kFixedTs}};
  ApiSettings::port = 80;
  EXPECT_EQ(ApiCaller().BuildUrl("/p", params).rfind("https://api.example.test/api/p?", 0), 0u);

  ApiParams full{{"ts", kFixedTs}};
  // A whole URL takes neither the configured host nor /api, and it is signed in full in place of a
  // path.
  std::string url = ApiCaller().BuildUrl("https://other.test/config", full);
  EXPECT_EQ(url.rfind("https://other.test/config?sign=", 0), 0u);
  std::vector<std::string> items{"k", "https://other.test/config", kFixedTs};
  std::sort(items.begin(), items.end());
  EXPECT_EQ(full["sign"], Md5Hex(items[0] + items[1] + items[2]));
}

// Only a path that begins with a scheme is a whole URL; one that carries a URL
// in its query still goes to the configured host.
TEST_F(SigningTest, OnlyAPathThatStartsWithASchemeLeavesTheHost) {
  struct Case {
    const char* path;
    const char* prefix;
  };
  const Case cases[] = {
      {"/jump?to=https://elsewhere.test/x", "https://api.example.test/api/jump?to="},
      {"/jump?to=http://elsewhere.test/x", "https://api.example.test/api/jump?to="},
      {"/https://elsewhere.test", "https://api.example.test/api/https://elsewhere.test?"},
      {"https://other.test/config", "https://other.test/config?"},
      {"http://other.test/config", "http://other.test/config?"},
  };
  ApiSettings::port = 80;
  for (const auto& c : cases) {
    ApiParams params{{"ts", kFixedTs}};
    EXPECT_EQ(ApiCaller().BuildUrl(c.path, params).rfind(c.prefix, 0), 0u) << c.path;
  }
}

TEST_F(SigningTest, QueryValuesArePercentEncodedAfterSigning) {
  // Two encodings are stacked: a b/c becomes a+b%2Fc, which is what gets signed, and then
  // a%2Bb%252Fc in the URL. Signing the URL form would give another digest.
  ApiParams params{{"ts", kFixedTs}, {"q", UrlEncode("a b/c")}};
  std::string url = ApiCaller().BuildUrl("/p", params);
  EXPECT_NE(url.find("?q=a%2Bb%252Fc&"), std::string::npos) << url;
  std::vector<std::string> items{"k", "/p", kFixedTs, "a+b%2Fc"};
  std::sort(items.begin(), items.end());
  EXPECT_EQ(params["sign"], Md5Hex(items[0] + items[1] + items[2] + items[3]));
}

TEST_F(SigningTest, PostUrlCarriesOnlyTsSignAndContentType) {
  ApiParams params{{"b", "2"}, {"a", "1"}};
  // The body is taken while the map holds just a and b, since BuildPostUrl then adds ts and sign
  // to it.
  EXPECT_EQ(ApiCaller::BuildFormBody(params), "a=1&b=2");
  std::string url = ApiCaller().BuildPostUrl("/p", params);
  EXPECT_EQ(url, "https://api.example.test:443/api/p?ts=" + params["ts"] + "&sign=" +
                     params["sign"] + "&content-type=application%2Fx-www-form-urlencoded");
}

TEST(SignedFormBodyTest, SignatureOverPlainBodyAndSecret) {
  EXPECT_EQ(ApiCaller::BuildSignedFormBody({}, "s3cret"),
            "&signature=b9f2486f05f8582388ab04468005add9");
  EXPECT_EQ(ApiCaller::BuildSignedFormBody({{"a", "1 2"}, {"b", "x/y"}}, "s3cret"),
            "a=1%202&b=x%2Fy&signature=889d086214819f80a3bd6f1640509c57");
}

TEST(CalcParamsSignTest, KeyAndValuesOnly) {
  ApiSettings::sign_key = "k";
  ApiParams params{{"x", "2"}, {"y", "1"}};
  EXPECT_EQ(CalcParamsSign(params), "264cfe8c5b8828c31eeec3bb2fdb85d0");
  // Unlike Sign, this adds no ts or sign to the map.
  EXPECT_EQ(params.size(), 2u);
}

TEST(HeaderLineTest, ControlCharactersAreRefused) {
  // Tab passes; CR, LF, a zero byte and 0x7F do not. The length 10 keeps the zero byte inside the
  // string.
  const std::pair<std::string, bool> cases[] = {
      {"token: abc", false},  {"token: ", false},
      {"auth: a\tb", false},  {"token: a\r\nX-Evil: 1", true},
      {"token: a\nb", true},  {std::string("token: a\0b", 10), true},
      {"token: a\x7f", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeaderHasControlChars(c.first), c.second) << c.first;
  }
}

TEST(HeaderLineTest, TokenAndAuthLinesBeforeLogin) {
  ApiSettings::SetToken("");
  ApiSettings::SetAuth("");
  EXPECT_EQ(ApiCaller::GetTokenHeader(), "token: ");
  EXPECT_EQ(ApiCaller::GetAuthHeader(), "auth: ");
  ApiSettings::SetToken("t1");
  EXPECT_EQ(ApiCaller::GetTokenHeader(), "token: t1");
  ApiSettings::SetToken("");
}

}  // namespace

namespace {

TEST(MaskSecretsTest, SecretValuesBecomeStars) {
  // The escaped quote in the token must not end the value early, and the space after the colon of
  // auth is kept. sign and ts are not masked.
  const std::pair<std::string, std::string> cases[] = {
      {"https://h/api/login?password=p1&user=u&ts=1",
       "https://h/api/login?password=***&user=u&ts=1"},
      {"https://h/x?access_token=abc", "https://h/x?access_token=***"},
      {R"({"code":1,"data":{"token":"t\"x","auth": "a","name":"n"}})",
       R"({"code":1,"data":{"token":"***","auth": "***","name":"n"}})"},
      {"https://h/api/v3/common/ts?sign=s&ts=1", "https://h/api/v3/common/ts?sign=s&ts=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSecrets(c.first), c.second);
  }
}

}  // namespace
