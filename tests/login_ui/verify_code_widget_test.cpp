/*
 * Tests the captcha window: the page it loads, the native calls it takes from that page, and when
 * it closes. A test driver stands in for the browser, finishing loads, following links and making
 * page calls. Results arrive through the callback set in SetUp and are collected in results_.
 * Calls count only while the captcha host's page is shown, so some tests move to another host and,
 * in one case, back again.
 */
#include "captcha_host.h"
#include "login/ui/verify_code_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPushButton>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_test_driver.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/service_host_policy.h"

namespace {

const char kOtherHost[] = "https://www.example-service.test";

// The window is created with new and deletes itself after closing, so the QPointer tells whether
// it still exists.
class VerifyCodeWidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before the window is made, because CaptchaUrl is built from this host.
    AppConfig::SetHost("API_GEETEST_HOST", kCaptchaHost);
    AppConfig::SetHost("API_WEB_HOST", kOtherHost);
    // Both hosts are configured service origins, so a call from the other one is dropped by the
    // captcha window's own check, not by this general policy.
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
    CefTestDriver::Install();
    window_ = new VerifyCodeWidget(VerifyCodeWidget::CaptchaUrl(), nullptr);
    window_->SetGeetestCallback([this](const std::string& result) { results_.push_back(result); });
    window_->show();
    CefTestDriver::FinishLoad(window_->View());
  }
  void TearDown() override {
    if (window_) {
      window_->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CefTestDriver::Uninstall();
  }
  // Delivers pending deletes first; without that a window just closed would still count as open.
  bool Closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window_.isNull();
  }

  QPointer<VerifyCodeWidget> window_;
  std::vector<std::string> results_;
};

TEST_F(VerifyCodeWidgetTest, ShowsTheCaptchaPageAtItsSize) {
  EXPECT_EQ(window_->size(), QSize(286, 322));
  EXPECT_EQ(window_->View()->geometry(), QRect(2, 28, 282, 292));
  EXPECT_EQ(window_->View()->currentUrl(), QUrl(QString(kCaptchaHost) + "/accessory/geetest/"));
}

TEST_F(VerifyCodeWidgetTest, PageCallsOfTheCaptchaHost) {
  struct Case {
    const char* method;
    std::vector<std::string> results;
    bool closes;
  };
  // A result is reported and closes the window, a close call closes it without a result, and an
  // unknown method does neither.
  const std::vector<Case> cases = {
      {"OnGetJiYanParam", {"{\"geetest_challenge\":\"c\"}"}, true},
      {"OnCloseGeetest", {}, true},
      {"SomethingElse", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The window of the previous case may be gone, so each case starts with a new one and an empty
    // result list.
    TearDown();
    results_.clear();
    SetUp();
    // Even the unknown method returns true here: the call is delivered, and it is the window that
    // ignores it.
    EXPECT_TRUE(
        CefTestDriver::PageCall(window_->View(), c.method, "{\"geetest_challenge\":\"c\"}"));
    EXPECT_EQ(results_, c.results);
    EXPECT_EQ(Closed(), c.closes);
  }
}

// Another service host's page is allowed native calls in general, but not
// the captcha's result.
TEST_F(VerifyCodeWidgetTest, CallsFromAnotherHostAreDropped) {
  CefTestDriver::FollowLink(window_->View(), QString(kOtherHost) + "/fake-captcha");
  CefTestDriver::PageCall(window_->View(), "OnGetJiYanParam", "{\"geetest_challenge\":\"x\"}");
  CefTestDriver::PageCall(window_->View(), "OnCloseGeetest", "");
  EXPECT_TRUE(results_.empty());
  // The close call from the other host must be ignored as well, not just the result.
  EXPECT_FALSE(Closed());
}

// The page's native object offers the result call alone: nothing of the window
// it could change, and only the captcha host's page is heard through it.
TEST_F(VerifyCodeWidgetTest, NativeObjectOffersOnlyTheResultCall) {
  QObject* invoker = CefTestDriver::Invoker(window_->View(), "VerifyCodeWidget");
  ASSERT_NE(invoker, nullptr);
  const QMetaObject* meta = invoker->metaObject();
  // Every QObject has the objectName property, so the loop accepts that one and fails on any
  // further property.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    EXPECT_STREQ(meta->property(i).name(), "objectName");
  }
  EXPECT_GE(meta->indexOfSlot("OnGetJiYanParam(QString)"), 0);

  CefTestDriver::FollowLink(window_->View(), QString(kOtherHost) + "/fake-captcha");
  // Calls the object directly, not through PageCall, so the check on the current host must also
  // hold on this path.
  QMetaObject::invokeMethod(invoker, "OnGetJiYanParam", Q_ARG(QString, "{\"x\":1}"));
  EXPECT_TRUE(results_.empty());
  // Back on the captcha page the same object is heard again, which shows that the earlier silence
  // came from the host and not from a broken call.
  window_->View()->browserGoBack();
  CefTestDriver::FinishLoad(window_->View());
  QMetaObject::invokeMethod(invoker, "OnGetJiYanParam", Q_ARG(QString, "{}"));
  EXPECT_EQ(results_, std::vector<std::string>{"{}"});
}

TEST_F(VerifyCodeWidgetTest, CloseButtonEndsWithoutAResult) {
  window_->CloseButton()->click();
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(results_.empty());
}

TEST_F(VerifyCodeWidgetTest, OnGetJiYanParamReportsWithoutClosing) {
  // Called as a plain method it just passes the result on. The closing seen in the page call test
  // belongs to the handling of the page's call.
  window_->OnGetJiYanParam("{}");
  EXPECT_EQ(results_, std::vector<std::string>{"{}"});
  EXPECT_FALSE(Closed());
}

}  // namespace
