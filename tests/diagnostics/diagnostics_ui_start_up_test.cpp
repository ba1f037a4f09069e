/*
 * Checks that filling the diagnostics start-up steps also connects the shell's hand-over hooks to
 * the crash and update windows. Each test runs a hook as start-up would and then looks for the
 * window among the application's top-level widgets, since the hooks return only success.
 */
#include "diagnostics/ui/diagnostics_ui_start_up.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "diagnostics/ui/crash_form_ex.h"
#include "diagnostics/ui/update_form_ex.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/start_up_plan.h"

namespace {

template <typename Window>
Window* OpenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A closed window can stay in the list until it is deleted, so only a visible one counts.
    if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible()) {
      return window;
    }
  }
  return nullptr;
}

// Start-up hands over to the windows of diagnostics through the shell's hooks.
class DiagnosticsUiStartUpTest : public ::testing::Test {
protected:
  void SetUp() override { FillDiagnosticsSteps(plan_, u"app_config.json"); }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<BaseWindow*>(widget) != nullptr) {
        widget->close();
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hooks are shared by the whole process, so they go back to empty ones.
    GetHandOverHooks() = HandOverHooks();
  }

  StartUpPlan plan_;
};

TEST_F(DiagnosticsUiStartUpTest, CrashReportOpensTheCrashWindowWithTheErrorCode) {
  // The dump file does not exist, and the window must open all the same.
  EXPECT_TRUE(GetHandOverHooks().show_crash_report.Run(
      CrashReport{"b", u"2147483650", u"/no/such/2024-03-03-140509.dmp"}));

  CrashFormEx* window = OpenWindow<CrashFormEx>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ErrorCodeLabel()->text().endsWith("b"));
}

TEST_F(DiagnosticsUiStartUpTest, NewerVersionOpensTheUpdateWindowAndTheCheckIsFilled) {
  // The update check is only tested for being set; it is not run.
  EXPECT_TRUE(GetHandOverHooks().check_update.IsSet());
  EXPECT_TRUE(GetHandOverHooks().show_update_window.Run());

  EXPECT_NE(OpenWindow<UpdateFormEx>(), nullptr);
}

}  // namespace
