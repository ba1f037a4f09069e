/*
 * Installs the title fallback once for the suite, then shows top-level widgets and checks that an
 * empty title becomes the product name, while a title set beforehand and a child widget's empty
 * title stay as they are.
 */
#include "ui_kit/window_title_fallback.h"

#include <QApplication>
#include <QMenu>
#include <QSplashScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui_kit/dialog_look.h"

namespace {

class WindowTitleFallbackTest : public ::testing::Test {
protected:
  // One install serves both tests, so it has to run before either shows a window.
  static void SetUpTestSuite() { InstallWindowTitleFallback(); }
};

// Untitled windows (a splash, a captcha page, a tray menu) carried the
// program's file name.
TEST_F(WindowTitleFallbackTest, AnUntitledWindowShowsTheProductName) {
  QSplashScreen splash;
  QWidget page;
  QMenu menu;
  for (QWidget* window : {static_cast<QWidget*>(&splash), &page, static_cast<QWidget*>(&menu)}) {
    window->show();
    EXPECT_EQ(window->windowTitle(), dialog_look::ProductName())
        << window->metaObject()->className();
    window->hide();
  }
}

TEST_F(WindowTitleFallbackTest, AWindowsOwnTitleAndChildWidgetsStayAsTheyAre) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("登录"));
  auto* child = new QWidget(&window);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("登录"));
  EXPECT_TRUE(child->windowTitle().isEmpty());
}

}  // namespace
