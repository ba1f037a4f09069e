/*
 * Checks which page addresses count as the configured service. Three hosts are set, the policy is
 * installed, and each address is then judged on its scheme, host and port together.
 */
#include "ui_kit/service_host_policy.h"

#include <gtest/gtest.h>

#include "foundation/app_config.h"
#include "platform/cef/cef_host_policy.h"

namespace {

struct HostCase {
  const char* url;
  bool allowed;
};

// The policy as start-up gives it to the embedded browser.
class ServiceHostPolicyTest : public ::testing::TestWithParam<HostCase> {
protected:
  static void SetUpTestSuite() {
    AppConfig::SetApiHost("https://api.example-service.test");
    AppConfig::SetHost("API_WEB_HOST", "https://www.example-service.test");
    AppConfig::SetHost("API_LOCAL_HOST", "http://127.0.0.1:8443");
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  }
};

TEST_P(ServiceHostPolicyTest, OnlyConfiguredOriginsMayCallNativeCode) {
  // Asking through IsServiceHostUrl, not IsConfiguredServiceOrigin directly, also covers the
  // installation done in SetUpTestSuite.
  EXPECT_EQ(IsServiceHostUrl(QUrl(QString::fromUtf8(GetParam().url))), GetParam().allowed)
      << GetParam().url;
}

// Letter case in the host does not matter, and 443 equals the port left out of an https address.
// Another scheme or port is refused, as is a configured host that appears just in the query, at
// the start of a longer name or under a subdomain. A file address and an empty one are refused
// too.
INSTANTIATE_TEST_SUITE_P(
    Origins, ServiceHostPolicyTest,
    ::testing::Values(HostCase{"https://api.example-service.test/page?x=1", true},
                      HostCase{"https://WWW.Example-Service.test/a", true},
                      HostCase{"https://www.example-service.test:443/a", true},
                      HostCase{"http://127.0.0.1:8443/", true},
                      HostCase{"http://www.example-service.test/a", false},
                      HostCase{"https://www.example-service.test:8443/a", false},
                      HostCase{"https://evil.test/?https://www.example-service.test", false},
                      HostCase{"https://www.example-service.test.evil.test/", false},
                      HostCase{"https://sub.www.example-service.test/", false},
                      HostCase{"http://127.0.0.1:9000/", false},
                      HostCase{"file:///tmp/empty_page.html", false}, HostCase{"", false}));

}  // namespace
