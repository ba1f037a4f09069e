#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QUrl>
#include <memory>

#include "lesson/board/ui/web_presentation_view.h"
#include "platform/cef/cef_manager.h"
#include "platform/cef/qcef_view.h"

namespace {

// Points the views at a library that is not there, and back at the real one after.
class EngineMissingSmokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CefManager::GetInstance()->Initialize()) {
      GTEST_SKIP() << "Qt WebEngine needs an X display; ctest runs this under xvfb-run -a";
    }
    CefManager::GetInstance()->SetEngineLibrary(QCoreApplication::applicationDirPath() +
                                                "/libno_such_engine.so");
  }
  void TearDown() override { CefManager::GetInstance()->SetEngineLibrary(QString()); }
};

QString NoticeOf(QWidget* widget) {
  auto* label = qobject_cast<QLabel*>(widget);
  return label ? label->text() : QString();
}

// Without its library a web view says so in its place, and every call on it is harmless.
TEST_F(EngineMissingSmokeTest, AViewSaysTheEngineIsMissing) {
  QCefView view(QStringLiteral("https://www.example-service.test/page"), nullptr);
  auto* notice = view.findChild<QLabel*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), QObject::tr("CEF_WEB_ENGINE_MISSING"));
  view.runJavaScript(QStringLiteral("1"));
  view.browserReload();
  EXPECT_FALSE(view.browserCanGoBack());
  EXPECT_TRUE(view.currentUrl().isEmpty());
}

// The presentation says so too, and its load fails at once instead of being waited for.
TEST_F(EngineMissingSmokeTest, APresentationSaysTheEngineIsMissingAndFailsItsLoad) {
  QWidget parent;
  WebPresentationView view(&parent);
  EXPECT_EQ(NoticeOf(view.Widget()), QObject::tr("CEF_WEB_ENGINE_MISSING"));
  EXPECT_EQ(view.Widget()->parentWidget(), &parent);
  std::vector<bool> loads;
  view.SetLoadFinishedCallback([&loads](bool ok) { loads.push_back(ok); });
  QObject script_object;
  view.SetScriptObject(&script_object);
  view.Load(QUrl(QStringLiteral("https://courseware.example.test/index.html")));
  view.RunScript(QStringLiteral("1"));
  EXPECT_EQ(loads, std::vector<bool>{false});
}

}  // namespace
