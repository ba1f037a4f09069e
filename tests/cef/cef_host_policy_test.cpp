/*
 * Checks that IsServiceHostUrl puts http and https addresses to the installed policy, refuses
 * other schemes without asking it, and refuses a web page when no policy is set.
 */
#include "platform/cef/cef_host_policy.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class CefHostPolicyTest : public ::testing::Test {
protected:
  // The second test's policy captures a local list by reference, so one left installed would write
  // into a dead object.
  void TearDown() override { SetServiceHostPolicy(nullptr); }
};

TEST_F(CefHostPolicyTest, WithoutAPolicyNoPageIsAllowed) {
  SetServiceHostPolicy(nullptr);
  EXPECT_FALSE(IsServiceHostUrl(QUrl("https://www.example-service.test/")));
}

TEST_F(CefHostPolicyTest, PolicyDecidesForWebPagesOnly) {
  QStringList asked;
  SetServiceHostPolicy([&asked](const QUrl& url) {
    asked << url.toString();
    return url.host() == QLatin1String("www.example-service.test");
  });
  const struct {
    const char* url;
    bool allowed;
    // The file and ftp rows name the allowed host, so only their scheme can explain the refusal.
    bool asked;
  } kCases[] = {
      {"https://www.example-service.test/a", true, true},
      {"http://www.example-service.test/a", true, true},
      {"https://evil.test/", false, true},
      {"file://www.example-service.test/tmp/page.html", false, false},
      {"ftp://www.example-service.test/", false, false},
      {"", false, false},
  };
  for (const auto& c : kCases) {
    asked.clear();
    EXPECT_EQ(IsServiceHostUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    EXPECT_EQ(!asked.isEmpty(), c.asked) << c.url;
  }
}

}  // namespace
