/*
 * Drives a complete main window and checks how it handles page switches, lost connections, forced
 * logouts, exits, the dark cover and the tray icon. Switches enter through the TransferStation
 * relay, account events through the observers the window registered with the fixture. The fixture
 * logs page and service calls as short texts in one list, so tests compare their order as well as
 * their content. A forced logout is handled within the observer call when it comes on the window's
 * thread, while the outage page appears only once queued events run. Boxes that end the session
 * block their caller, so their answer is arranged beforehand.
 */
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <functional>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include "foundation/cache_cleaner.h"
#include "foundation/cache_settings.h"
#include "main_window_test_support.h"
#include "service/api_error_callback.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/main_window/main_top_bar_form_ex.h"
#include "shell/navigation/transfer_station.h"
#include "tests/support/wait_until.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/leftbar_button.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/net_outage_form_ex.h"
#include "ui_kit/window_placement.h"

namespace {

using Calls = std::vector<std::string>;

// Tests that loop over cases build a further fixture per case and leave this one unopened, so
// every case starts from a fresh window on the start page.
class MainWindowTest : public ::testing::Test {
protected:
  MainWindowFixture fixture_;
};

// The relay and the window live on the same thread, so the switch is complete when this returns
// and callers can check at once.
void Switch(int page, int sub = 0) {
  emit TransferStation::GetInstance()->SignalSwitchWidget(page, sub, nullptr);
}

struct SwitchCase {
  const char* name;
  int first;  // switched to before, -1 for none
  int page;
  int sub;
  // What the switch under test logs: "leave" with the old page, then "activate" with the new page
  // and sub-page.
  Calls calls;
};

TEST_F(MainWindowTest, SwitchLeavesThePreviousPageThenActivatesTheNewOne) {
  // In the second case sub-page 2 is asked for but 0 is activated. In the third, switching to the
  // page already shown is no shortcut: it is left and activated again.
  const SwitchCase cases[] = {
      {"from the start page", -1, 5, 2, {"leave 0", "activate 5/2"}},
      {"class courses always open their list", -1, 3, 2, {"leave 0", "activate 3/0"}},
      {"the current page again", 6, 6, 1, {"leave 6", "activate 6/1"}},
      {"messages", 1, 2, 0, {"leave 1", "activate 2/0"}},
  };
  for (const SwitchCase& c : cases) {
    MainWindowFixture fixture;
    MainWindow* window = fixture.Open();
    if (c.first >= 0) {
      Switch(c.first);
      // Forgets the calls of the preparing switch, so only the second one is compared.
      fixture.calls.clear();
    }
    Switch(c.page, c.sub);
    EXPECT_EQ(fixture.calls, c.calls) << c.name;
    EXPECT_EQ(window->CurrentPage(), c.page) << c.name;
    EXPECT_EQ(window->PageOnScreen(), window->Page(c.page)) << c.name;
    EXPECT_TRUE(window->LeftBar()->Button(c.page)->IsChecked()) << c.name;
  }
}

TEST_F(MainWindowTest, EverySwitchStartsAFreshHistoryOfOneEntry) {
  MainWindow* window = fixture_.Open();
  StackWidgetManager* history = StackWidgetManager::GetInstance();
  // Two entries make stepping back possible, so a switch that merely appended its own entry would
  // leave the back button enabled and fail the test.
  history->PushPage({1, 0, 0, 0});
  history->PushPage({1, 1, 0, 0});
  Switch(kPageCourseware, 2);
  EXPECT_FALSE(history->CanGoBackward());
  EXPECT_FALSE(history->CanGoForward());
  EXPECT_FALSE(window->TopBar()->BackButton()->isEnabled());
  EXPECT_FALSE(window->TopBar()->ForwardButton()->isEnabled());
  EXPECT_TRUE(history->GoBackward().IsNone()) << "nothing before the one entry";
}

TEST_F(MainWindowTest, CoursewareEntryCarriesFolderAndType) {
  // The pair the page returns ends up in value1 and value2 of the history entry the window makes
  // for the switch.
  GetMainWindowPages()[kPageCourseware].history_values = [](QWidget*) {
    return std::make_pair(77, 3);
  };
  fixture_.Open();
  // The page pushes a sub-page of its own; stepping back lands on the window's entry.
  GetMainWindowPages()[kPageCourseware].go_backward = [](QWidget*) {
    const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoBackward();
    EXPECT_EQ(entry.page, kPageCourseware);
    EXPECT_EQ(entry.sub_page, 2);
    EXPECT_EQ(entry.value1, 77);
    EXPECT_EQ(entry.value2, 3);
  };
  Switch(kPageCourseware, 2);
  // The history now holds sub-page 2 with 77 and 3, then sub-page 5; one step back must return the
  // former.
  StackWidgetManager::GetInstance()->PushPage({kPageCourseware, 5, 0, 0});
  // The entry went straight into the history, so the window is asked to refresh its buttons; after
  // its own step back it does so unasked.
  fixture_.window->UpdateNavigationButtons();
  EXPECT_TRUE(fixture_.window->TopBar()->BackButton()->isEnabled());
  emit fixture_.window->TopBar()->SignalGoBackward();
  EXPECT_FALSE(fixture_.window->TopBar()->BackButton()->isEnabled());
}

TEST_F(MainWindowTest, BackAndForwardReachOnlyTheCurrentPage) {
  Calls steps;
  for (int page : {kPageMyStudent, kPageBill}) {
    // Takes page by value, because the loop variable is gone by the time the hook is called.
    GetMainWindowPages()[page].go_backward = [&steps, page](QWidget*) {
      steps.push_back("back " + std::to_string(page));
    };
    GetMainWindowPages()[page].go_forward = [&steps, page](QWidget*) {
      steps.push_back("forward " + std::to_string(page));
    };
  }
  MainWindow* window = fixture_.Open();
  window->SlotGoBackward();  // the home page has no history of its own
  Switch(kPageBill);
  window->SlotGoBackward();
  window->SlotGoForward();
  // Page 1 has hooks as well, but only page 6 is current, so only its hooks are called.
  EXPECT_EQ(steps, (Calls{"back 6", "forward 6"}));
  // Back and forward move within a page and never switch to another.
  EXPECT_EQ(window->CurrentPage(), kPageBill);
}

TEST_F(MainWindowTest, PagesNobodyPluggedInShowTheBlankPage) {
  // Emptied before the window opens, so the window finds nothing plugged in for this page.
  GetMainWindowPages()[kPageBill] = MainWindowPage();
  MainWindow* window = fixture_.Open();
  EXPECT_NE(qobject_cast<CommonBlankPage*>(window->Page(kPageBill)), nullptr);
  EXPECT_EQ(qobject_cast<CommonBlankPage*>(window->Page(kPageHome)), nullptr);
  EXPECT_NE(qobject_cast<NetOutageFormEx*>(window->Page(kPageNetOutage)), nullptr);
  Switch(kPageBill);
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageBill));
  EXPECT_FALSE(qobject_cast<CommonBlankPage*>(window->Page(kPageBill))
                   ->GetTextLabel()
                   ->text()
                   .startsWith("MAIN_"))
      << "the blank page speaks Chinese";
}

TEST_F(MainWindowTest, PageOutsideTheTableChangesNothingOnScreen) {
  MainWindow* window = fixture_.Open();
  Switch(kPageBill);
  fixture_.calls.clear();
  Switch(12, 1);
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageBill));
  // The number is recorded although nothing is shown for it, so CurrentPage and PageOnScreen
  // differ until the next switch to a real page.
  EXPECT_EQ(window->CurrentPage(), 12);
  EXPECT_EQ(fixture_.calls, (Calls{"leave 6"}));
  Switch(kPageHome);
  EXPECT_EQ(fixture_.calls, (Calls{"leave 6", "activate 0/0"})) << "no leave step for 12";
}

TEST_F(MainWindowTest, StudentSearchClearsTheLeftBar) {
  MainWindow* window = fixture_.Open();
  Switch(kPageSearch);
  // The search page has no button in the bar, so the old selection is cleared instead of pointing
  // at a page no longer shown.
  EXPECT_EQ(window->LeftBar()->CurrentButton(), nullptr);
  for (int i = 0; i < MainLeftBarFormEx::kButtonCount; ++i) {
    EXPECT_FALSE(window->LeftBar()->Button(i)->IsChecked());
  }
}

TEST_F(MainWindowTest, LostImConnectionShowsTheOutagePageExceptForMessages) {
  MainWindow* window = fixture_.Open();
  Switch(kPageMyStudent);
  fixture_.calls.clear();
  fixture_.logout_observer(MainWindow::kCodeConnectionLost, u"", MainWindow::kVendorNetease);
  // The page change is queued by the observer and takes place here.
  QApplication::processEvents();
  EXPECT_TRUE(window->IsOutage());
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageNetOutage));
  EXPECT_EQ(fixture_.calls, (Calls{"leave 1"})) << "no activation during the outage";

  fixture_.calls.clear();
  // A leftover entry, to show that a switch during the outage still empties the history, yet adds
  // no entry of its own.
  StackWidgetManager::GetInstance()->PushPage({1, 1, 0, 0});
  Switch(kPageHomepage);
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageNetOutage));
  // The bar and CurrentPage follow the switch even though the outage page stays in front; that is
  // how the window knows which page to bring back later.
  EXPECT_TRUE(window->LeftBar()->Button(kPageHomepage)->IsChecked());
  EXPECT_EQ(window->CurrentPage(), kPageHomepage);
  EXPECT_FALSE(StackWidgetManager::GetInstance()->CanGoBackward());
  EXPECT_EQ(StackWidgetManager::GetInstance()->GoBackward().page, -1) << "no history entry";

  // The messages page is the exception and is shown even while the outage lasts.
  Switch(kPageMessages);
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageMessages));

  // Any NetEase login result, even a failed one, brings the current page back.
  fixture_.calls.clear();
  fixture_.login_observer(408, u"", MainWindow::kVendorNetease);
  QApplication::processEvents();
  EXPECT_FALSE(window->IsOutage());
  // The return runs as an ordinary switch to the current page, so page 2 is left and activated
  // again.
  EXPECT_EQ(fixture_.calls, (Calls{"leave 2", "activate 2/0"}));
}

TEST_F(MainWindowTest, AccountEventsOfOtherVendorsOrCodesChangeNothing) {
  struct Case {
    int code;
    int vendor;
    bool login;
  };
  // Three logouts and two logins that the window must not react to, because either the code or the
  // vendor is not one it handles.
  const Case cases[] = {{6, 0, false}, {6, 2, false}, {1, 1, false}, {0, 0, true}, {0, 2, true}};
  MainWindow* window = fixture_.Open();
  Switch(kPageBill);
  fixture_.calls.clear();
  for (const Case& c : cases) {
    (c.login ? fixture_.login_observer : fixture_.logout_observer)(c.code, u"", c.vendor);
  }
  // Page changes are queued, so the empty call list means something only after the queue has run.
  QApplication::processEvents();
  EXPECT_TRUE(fixture_.calls.empty());
  EXPECT_FALSE(window->IsOutage());
  EXPECT_FALSE(window->IsSessionEnded());
  EXPECT_EQ(window->PageOnScreen(), window->Page(kPageBill));
}

TEST_F(MainWindowTest, ObserversOnServiceThreadsReachTheWindowQueued) {
  MainWindow* window = fixture_.Open();
  // Calls the observer from a thread other than the window's, where touching widgets is not
  // allowed.
  QThread* vendor = QThread::create([this] {
    fixture_.logout_observer(MainWindow::kCodeConnectionLost, u"", MainWindow::kVendorNetease);
  });
  vendor->start();
  // Blocks without running events: afterwards the outage flag is already set, but the page change
  // is still in the queue and happens during the wait below.
  vendor->wait();
  delete vendor;
  EXPECT_TRUE(window->IsOutage());
  EXPECT_TRUE(
      WaitUntil([window] { return window->PageOnScreen() == window->Page(kPageNetOutage); }));
}

TEST_F(MainWindowTest, KickOutShowsTheBoxThenExitsAndRestarts) {
  MainWindow* window = fixture_.Open();
  QSignalSpy kicked(window, &MainWindow::SignalKickOut);
  // Must come first: the observer call opens the box and returns only after it has been answered.
  MainWindowFixture::AnswerNextBox(true);
  fixture_.logout_observer(MainWindow::kCodeKickedOut, u"", 0);
  EXPECT_EQ(kicked.count(), 1);
  EXPECT_TRUE(window->IsSessionEnded());
  // The order matters: sign out, arrange the restart, close the lessons, and quit last.
  EXPECT_EQ(fixture_.calls, (Calls{"logout all", "restart", "close lessons", "quit"}));
  EXPECT_EQ(GetMainWindow(), nullptr);
}

// A call the teacher declined left its notice in the corner, in front and active.
// The box that ends the session must stand on the main window, in front of the
// notice, and answer Return.
TEST_F(MainWindowTest, KickOutBoxStandsOnTheWindowInFrontOfANoticeAndAnswersReturn) {
  InstallWindowPlacement();
  MainWindow* window = fixture_.Open();
  window->move(10, 20);
  QApplication::setActiveWindow(window);
  // Being on top of ordinary windows, the notice would hide a box that lacks the same flag.
  QWidget notice(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  MarkAsNotice(&notice);
  notice.setGeometry(600, 480, 200, 120);
  notice.show();
  // The notice is the active window when the box opens, so the box must pass it over to find the
  // main window.
  QApplication::setActiveWindow(&notice);
  QRect box_place;
  bool in_front = false;
  bool takes_keys = false;
  // The observer call blocks while the box is open, so the checks run from a timer that fires
  // inside the box's own event loop. They copy their findings into locals, because the box cannot
  // be examined once the call has returned.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    takes_keys = WaitUntil([box] { return QApplication::activeWindow() == box; });
    box_place = box->frameGeometry();
    in_front = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Goes to the widget that has the focus, as a real key press would; the box reacts only if the
    // focus is inside it.
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  });
  // Read before the logout, since the window is closed by the time the call returns.
  const QRect window_place = window->frameGeometry();
  fixture_.logout_observer(MainWindow::kCodeKickedOut, u"", 0);
  EXPECT_EQ(box_place.center(), window_place.center());
  EXPECT_TRUE(in_front) << "in front of every window, the notice too";
  EXPECT_TRUE(takes_keys);
  EXPECT_EQ(fixture_.calls, (Calls{"logout all", "restart", "close lessons", "quit"}))
      << "Return answered the box";
}

TEST_F(MainWindowTest, NotLoggedInAnswerShowsTheServersMessageAndExits) {
  MainWindow* window = fixture_.Open();
  QString shown;
  QTimer::singleShot(0, [&shown] {
    auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->TextLabel()->text();
    // The user gets no choice to stay, so only one button is offered; the close button used next
    // must lead to the same exit.
    EXPECT_FALSE(box->CancelButton()->isVisible());
    box->CloseButton()->click();
  });
  ApiResult result;
  result.code = MainWindow::kCodeNotLoggedIn;
  result.msg = "账号未登录";
  // Returns only after the timer above has closed the box, so shown is filled in on the next line.
  ApiErrorCallback::GetInstance().Dispatch(result);
  EXPECT_EQ(shown, QString("账号未登录"));
  EXPECT_TRUE(window->IsSessionEnded());
  EXPECT_EQ(fixture_.calls, (Calls{"logout all", "restart", "close lessons", "quit"}))
      << "any answer closes the window";
}

// A second box still open when the first closes the window must not run the
// exit sequence again.
TEST_F(MainWindowTest, TwoKickOutsAtOnceExitOnce) {
  fixture_.Open();
  // Fires while the first box waits for its answer. The second logout opens another box on top,
  // which is answered first and runs the exit; then the first box gets its OK and tries to close
  // the window once more.
  QTimer::singleShot(0, [this] {
    MainWindowFixture::AnswerNextBox(true);
    fixture_.logout_observer(MainWindow::kCodeKickedOut, u"", 1);
    // The first box is still open over the closed window; its OK closes again.
    MainWindowFixture::AnswerNextBox(true);
  });
  fixture_.logout_observer(MainWindow::kCodeKickedOut, u"", 0);
  const Calls exit{"logout all", "restart", "close lessons", "quit"};
  ASSERT_GE(fixture_.calls.size(), exit.size());
  // Only the beginning is compared, because further calls may follow the exit; the size check
  // above keeps the end iterator within the list.
  EXPECT_EQ(Calls(fixture_.calls.begin(), fixture_.calls.begin() + exit.size()), exit);
  EXPECT_EQ(std::count(fixture_.calls.begin(), fixture_.calls.end(), "logout all"), 1);
  EXPECT_EQ(std::count(fixture_.calls.begin(), fixture_.calls.end(), "restart"), 1);
}

TEST_F(MainWindowTest, ExitQuestionCancelKeepsTheWindow) {
  MainWindow* window = fixture_.Open();
  window->showMinimized();
  // Runs while the question is open, since SlotTrayMenuExit does not return until it is answered.
  QTimer::singleShot(0, [window] {
    EXPECT_FALSE(window->isMinimized()) << "the window comes back before the question";
    EXPECT_TRUE(window->Cover()->isVisible());
    MainWindowFixture::AnswerNextBox(false);
  });
  window->SlotTrayMenuExit();
  QApplication::processEvents();
  EXPECT_TRUE(fixture_.calls.empty());
  // Cancelling must also lift the cover that was put up for the question.
  EXPECT_FALSE(window->Cover()->isVisible());
  EXPECT_EQ(GetMainWindow(), window);
}

TEST_F(MainWindowTest, ConfirmedExitSignsOutWithoutRestart) {
  // The flag is shared by the whole process; clearing it first proves that this exit sets it, and
  // clearing it again afterwards keeps it from affecting later tests.
  QiniuUploadAbort = false;
  MainWindow* window = fixture_.Open();
  MainWindowFixture::AnswerNextBox(true);
  emit window->TopBar()->SignalBtnCloseIsClicked();
  // Unlike a forced logout, an exit the user confirmed has no "restart" step.
  EXPECT_EQ(fixture_.calls, (Calls{"logout all", "close lessons", "quit"}));
  EXPECT_TRUE(QiniuUploadAbort.load());
  QiniuUploadAbort = false;
  EXPECT_EQ(GetMainWindow(), nullptr);
  // Closing only schedules the window's deletion; sending that event runs the destructor, which
  // then logs the removal of both observers.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixture_.calls, (Calls{"logout all", "close lessons", "quit", "login observer removed",
                                   "logout observer removed"}))
      << "the destructor removes the observers in order";
}

TEST_F(MainWindowTest, CoverAndOwner) {
  MainWindow* window = fixture_.Open();
  MainWindowSetBlack(true);
  EXPECT_TRUE(window->Cover()->isVisible());
  // Sets the cover's "transparent" property as well as showing it; passing false must undo both,
  // or the next ordinary cover would look wrong.
  window->SetBlackTransparent(true);
  EXPECT_TRUE(window->Cover()->property("transparent").toBool());
  window->SetBlackTransparent(false);
  EXPECT_FALSE(window->Cover()->isVisible());
  EXPECT_FALSE(window->Cover()->property("transparent").toBool());
  EXPECT_EQ(MainWindowOwner(), window) << "pop-ups over the main window centre on it";

  window->close();
  EXPECT_EQ(MainWindowOwner(), nullptr) << "no main window, no owner";
}

// A window deleted without a close (its owner went first) must not stay reachable.
TEST_F(MainWindowTest, DeletedWindowLeavesNoCoverOrOwnerBehind) {
  delete fixture_.Open();
  EXPECT_EQ(MainWindowOwner(), nullptr);
  // Nothing to compare here: the call must simply not reach the cover of the deleted window.
  MainWindowSetBlack(true);
}

TEST_F(MainWindowTest, LoadingOverlayWaitsHalfASecond) {
  MainWindow* window = fixture_.Open();
  window->ShowLoadingPage(true);
  // The overlay is only scheduled at this point. Hiding it before the delay ends cancels the show,
  // so a quick load never makes it flash.
  EXPECT_TRUE(window->Loading()->IsShowPending());
  window->ShowLoadingPage(false);
  EXPECT_FALSE(window->Loading()->IsShowPending());
  EXPECT_FALSE(window->Loading()->isVisible());
}

TEST_F(MainWindowTest, TrayMenuHoldsTheEntriesInOrder) {
  MainWindow* window = fixture_.Open();
  const QList<QAction*> actions = window->TrayMenu()->actions();
  // The separator counts as one of the eight. Other tests pick entries by these positions, such as
  // 2 for settings and 6 for the cache, so inserting an entry means adjusting them too.
  ASSERT_EQ(actions.size(), 8);
  EXPECT_TRUE(actions[5]->isSeparator());
  for (QAction* action : actions) {
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->text().isEmpty());
      EXPECT_FALSE(action->text().startsWith("MAIN_")) << "translated";
    }
  }
  EXPECT_EQ(window->TrayIcon()->contextMenu(), window->TrayMenu());
}

// A click on the tray icon restores a minimised window; the menu's shortcuts
// bring it back before they switch pages; the icon names the program.
TEST_F(MainWindowTest, TrayIconRestoresTheMinimisedWindow) {
  MainWindow* window = fixture_.Open();
  EXPECT_EQ(window->TrayIcon()->toolTip(), QObject::tr("COMMON_VEXA"));
  EXPECT_FALSE(window->TrayIcon()->toolTip().startsWith("COMMON_")) << "translated";
  const struct {
    const char* name;
    std::function<void()> act;
    bool restores;
  } cases[] = {
      {"click", [window] { emit window->TrayIcon()->activated(QSystemTrayIcon::Trigger); }, true},
      {"double click",
       [window] { emit window->TrayIcon()->activated(QSystemTrayIcon::DoubleClick); }, true},
      {"context menu", [window] { emit window->TrayIcon()->activated(QSystemTrayIcon::Context); },
       false},
      {"settings shortcut", [window] { window->TrayMenu()->actions()[2]->trigger(); }, true},
  };
  for (const auto& c : cases) {
    // The context menu case leaves the window minimised, so every case first brings it back to a
    // known state.
    window->show();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized()) << c.name;
    c.act();
    // Opening the context menu must not bring the window up by itself; every other case does.
    EXPECT_EQ(window->isMinimized(), !c.restores) << c.name;
    EXPECT_TRUE(window->isVisible()) << c.name;
  }
}

TEST_F(MainWindowTest, TrayShortcutsSwitchUnlessTheirPageIsShown) {
  struct Case {
    int action;
    int page;
  };
  // Pairs of a position in the tray menu and the page it leads to.
  const Case cases[] = {
      {0, kPageHomepage}, {1, kPageBill}, {2, kPageSetting}, {4, kPageCourseware}};
  for (const Case& c : cases) {
    MainWindowFixture fixture;
    MainWindow* window = fixture.Open();
    window->TrayMenu()->actions()[c.action]->trigger();
    EXPECT_EQ(window->CurrentPage(), c.page);
    // Looks at the last call only, because leaving the start page is logged before it.
    EXPECT_EQ(fixture.calls.back(), "activate " + std::to_string(c.page) + "/0");
    fixture.calls.clear();
    window->TrayMenu()->actions()[c.action]->trigger();
    EXPECT_TRUE(fixture.calls.empty()) << "already shown: no second switch";
  }
}

TEST_F(MainWindowTest, CacheEntrySchedulesCleaningAndDeletesNothing) {
  // A fixed clock makes the stored date predictable. The date starts at 0, so the value found
  // after the click can only have come from this clock.
  SetCacheCleaningClock([] { return int64_t{1700000000}; });
  SetCacheCleaningDate(0);
  MainWindow* window = fixture_.Open();
  window->TrayMenu()->actions()[6]->trigger();
  EXPECT_EQ(GetCacheCleaningDate(), 1700000000);
  // The box does not block, so the trigger returns with it still open and it has to be looked up
  // among the top-level windows. Hidden boxes are passed over.
  MsgBox* box = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<MsgBox*>(top); found && found->isVisible()) {
      box = found;
    }
  }
  ASSERT_NE(box, nullptr) << "a box that does not wait";
  EXPECT_EQ(box->TextLabel()->text(),
            QString::fromStdU16String(CacheCleaner::GetInstance().CleaningNotice()));
  box->close();
  // Removes the fixed clock so that later tests do not run on it.
  SetCacheCleaningClock({});
}

}  // namespace
