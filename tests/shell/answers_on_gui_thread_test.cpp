/*
 * Opens three windows that wait for an answer, parks the callback that each one hands to its hook,
 * and returns the window with a function that gives the answer later. ExpectHeardOnGuiOnly gets
 * both, along with the record that WatchEmissions was given. The hooks are global, so each case
 * sets its own before it makes the window, and the test resets them at the end.
 */
#include <gtest/gtest.h>

#include <QPixmap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/main_window/main_window_services.h"
#include "shell/main_window/popup_main_form_ex.h"
#include "shell/main_window/poster.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/meta_type_list.h"
#include "shell/startup/start_up_window.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/test_delay_timer.h"
#include "ui_kit/head_image_fetcher.h"
#include "ui_kit/main_window_access.h"

namespace {

struct AnswerCase {
  const char* name;
  std::function<OpenedPage(const EmittedOnGui&)> open;
};

OpenedPage UpdateCheck(const EmittedOnGui& seen) {
  // The hook fills this when the window asks, and the returned function reads it after UpdateCheck
  // has ended, so both share it through the pointer. A local captured by reference would be gone
  // by then.
  auto held = std::make_shared<HandOverHooks::UpdateCheckDone>();
  GetHandOverHooks().check_update.Set(
      [held](const HandOverHooks::UpdateCheckDone& done) { *held = done; });
  auto* splash = new StartUpWindow(QPixmap(500, 400), std::make_unique<TestDelayTimer>());
  WatchEmissions(splash, &StartUpWindow::SignalCheckUpdateEnd, seen);
  splash->StartCheckUpdate();
  return OpenedPage{splash, [held] { (*held)(false, UpdateInfo()); }};
}

OpenedPage TeacherDetail(const EmittedOnGui& seen) {
  auto held = std::make_shared<MainWindowServices::TeacherDetailDone>();
  GetMainWindowServices().request_teacher_detail =
      [held](const std::string&, MainWindowServices::TeacherDetailDone done) { *held = done; };
  auto* popup = new PopupMainFormEx(nullptr);
  WatchEmissions(popup, &PopupMainFormEx::SignalSetDetail, seen);
  popup->Refresh();
  return OpenedPage{popup, [held] { (*held)(0, 4, 12.5, 120); }};
}

OpenedPage PosterPicture(const EmittedOnGui& seen) {
  auto held = std::make_shared<HeadImageFetchDone>();
  SetHeadImageFetcher([held](const HeadImageFetch&, HeadImageFetchDone done) { *held = done; });
  auto* poster = new Poster(nullptr);
  WatchEmissions(poster, &Poster::SignalSetPicture, seen);
  poster->SetAdverts({"https://a.test/1.png"}, {"https://a.test/1"});
  poster->ShowAdverts();
  return OpenedPage{poster, [held] { (*held)(std::string()); }};
}

const AnswerCase kAnswerCases[] = {
    {"update check", UpdateCheck},
    {"teacher detail", TeacherDetail},
    {"poster picture", PosterPicture},
};

// Answers and fetched pictures come on task threads: a window hears of them on
// the GUI thread, where it may be deleted, so its liveness is never tested elsewhere.
TEST(ShellAnswers, ReachTheWindowOnTheGuiThread) {
  // Qt can queue a signal to another thread only when its argument types are known to the
  // meta-type system.
  RegisterMetaTypes();
  SetMainWindowAccess({[](bool) {}, {}});
  for (const AnswerCase& c : kAnswerCases) {
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    ExpectHeardOnGuiOnly(c.name, c.open(seen), seen);
  }
  // The hooks still hold the parked callbacks; resetting them keeps later tests in the same
  // program from running into these cases.
  SetHeadImageFetcher({});
  SetMainWindowAccess({});
  GetMainWindowServices() = MainWindowServices();
  GetHandOverHooks() = HandOverHooks();
}

}  // namespace
