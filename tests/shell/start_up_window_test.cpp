/*
 * Exercises the start-up splash and the hand-over after it, with the splash's minimum time on a
 * test timer and the windows it may open replaced by counting hooks. A test fills the update-check
 * hook, starts the check, advances the timer and then looks at which hook ran. An answer may come
 * at once, late or from another thread, so pending events are run before the result is read. The
 * hooks are shared by the whole process and are emptied after each test. The crash-restart tests
 * add a cached login and a secret store that notes which thread reads it.
 */
#include "shell/startup/start_up_window.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "foundation/task_thread_ids.h"

#include "service/api_settings.h"
#include "shell/startup/crash_restart.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/cef_data_cache.h"

namespace {

// Runs during static initialization, before any test. The crash-restart test asserts the result,
// because it waits for work on this thread.
const bool kDiskThread = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// The splash with its minimum time on a test clock and every window it may
// open replaced by a counter.
class StartUpWindowTest : public ::testing::Test {
protected:
  // Also called from inside test bodies to get a fresh splash. It fills three hooks but leaves
  // check_update as it was, and it does not reset the counters.
  void SetUp() override {
    RegisterMetaTypes();
    auto timer = std::make_unique<TestDelayTimer>();
    timer_ = timer.get();
    splash_ = std::make_unique<StartUpWindow>(QPixmap(500, 400), std::move(timer));
    splash_->show();
    HandOverHooks& hooks = GetHandOverHooks();
    hooks.show_login_window.Set([this] { ++logins_; });
    hooks.show_update_window.Set([this] { ++updates_; });
    hooks.show_crash_report.Set([this](const CrashReport& report) { reports_.push_back(report); });
  }

  // The splash goes first, while its hooks are still filled. Emptying the hooks then drops the
  // lambdas that hold this fixture, which would otherwise outlive it.
  void TearDown() override {
    splash_.reset();
    GetHandOverHooks() = HandOverHooks();
  }

  // The update check answers at once, as a failed check does.
  void AnswerUpdateCheck(bool newer) {
    GetHandOverHooks().check_update.Set(
        [newer](const HandOverHooks::UpdateCheckDone& done) { done(newer, UpdateInfo()); });
  }

  // Runs pending events first, so that an answer still queued reaches the splash, then calls the
  // closing slot directly instead of waiting for a fade.
  void EndFade() {
    QCoreApplication::processEvents();
    splash_->SlotClose();
  }

  // Not owned: the splash receives the timer's unique_ptr, so this may be used only while that
  // splash lives.
  TestDelayTimer* timer_ = nullptr;
  std::unique_ptr<StartUpWindow> splash_;
  int logins_ = 0;
  int updates_ = 0;
  std::vector<CrashReport> reports_;
};

TEST_F(StartUpWindowTest, StaysForItsMinimumTimeThenOpensTheWindowTheAnswerNames) {
  const struct {
    const char* name;
    bool hook_filled;
    bool newer;
    int logins;
    int updates;
  } cases[] = {
      {"no newer version", true, false, 1, 0},
      {"newer version", true, true, 0, 1},
      {"no update check at all", false, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new splash and timer. The TearDown that ends the pass before also empties
    // check_update, which is how the last case comes to have no update check.
    SetUp();
    if (c.hook_filled) {
      AnswerUpdateCheck(c.newer);
    }
    splash_->StartCheckUpdate();
    EndFade();
    EXPECT_TRUE(splash_->isVisible()) << "closed before its minimum time";
    splash_->close();
    EXPECT_TRUE(splash_->isVisible());

    // Stops one millisecond short of the minimum and then adds the last one. Nobody asks for a
    // close again here: the splash has to close by itself when the time is reached.
    timer_->Advance(StartUpWindow::kMinimumShowMs - 1);
    EXPECT_TRUE(splash_->isVisible());
    timer_->Advance(1);
    EXPECT_FALSE(splash_->isVisible());
    EXPECT_EQ(logins_, c.logins);
    EXPECT_EQ(updates_, c.updates);

    splash_->close();
    EXPECT_EQ(logins_ + updates_, 1) << "a second close opened another window";
    TearDown();
    logins_ = 0;
    updates_ = 0;
  }
}

TEST_F(StartUpWindowTest, RefusesToCloseWhileTheUpdateCheckRuns) {
  HandOverHooks::UpdateCheckDone pending;
  GetHandOverHooks().check_update.Set(
      [&pending](const HandOverHooks::UpdateCheckDone& done) { pending = done; });
  splash_->StartCheckUpdate();
  // Five times the minimum has passed, so only the missing answer can still hold the splash open.
  timer_->Advance(StartUpWindow::kMinimumShowMs * 5);
  splash_->close();
  EXPECT_TRUE(splash_->isVisible());
  EXPECT_EQ(logins_, 0);

  ASSERT_TRUE(pending);
  pending(false, UpdateInfo());
  EndFade();
  EXPECT_FALSE(splash_->isVisible());
  EXPECT_EQ(logins_, 1);
}

TEST_F(StartUpWindowTest, AnswerFromATaskThreadReachesTheSplashAndADeadSplashDropsIt) {
  HandOverHooks::UpdateCheckDone pending;
  GetHandOverHooks().check_update.Set(
      [&pending](const HandOverHooks::UpdateCheckDone& done) { pending = done; });
  splash_->StartCheckUpdate();
  timer_->Advance(StartUpWindow::kMinimumShowMs);
  // The join makes sure the answer was given before the wait starts; the loop below then runs the
  // events that bring it to the splash.
  std::thread([&pending] { pending(true, UpdateInfo()); }).join();
  ASSERT_TRUE(WaitUntil([this] {
    QCoreApplication::processEvents();
    return !splash_->isVisible();
  }));
  EXPECT_EQ(updates_, 1);

  // The hook set above is still in place, so the next check overwrites pending with the callback
  // of the new splash.
  SetUp();
  splash_->StartCheckUpdate();
  splash_.reset();
  // An answer of no newer version would open the login window, so logins_ shows whether the dead
  // splash still acted on it.
  pending(false, UpdateInfo());
  QCoreApplication::processEvents();
  EXPECT_EQ(logins_, 0);
}

// Start-up runs on without the event loop after the splash shows.
TEST_F(StartUpWindowTest, IsPaintedBeforeShowingReturns) {
  struct PaintCounter : QObject {
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      // Adds one for a paint event and zero for others; returning false lets the splash handle the
      // event as usual.
      paints += event->type() == QEvent::Paint;
      return false;
    }
    int paints = 0;
  } counter;
  StartUpWindow splash(QPixmap(500, 400), std::make_unique<TestDelayTimer>());
  splash.installEventFilter(&counter);
  splash.ShowPainted();
  EXPECT_TRUE(splash.windowHandle()->isExposed());
  EXPECT_GE(counter.paints, 1);
}

TEST_F(StartUpWindowTest, ClickDoesNotHideIt) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // Qt's own QSplashScreen hides on a mouse press. sendEvent returns after the event is handled,
  // so the check needs no event loop.
  QApplication::sendEvent(splash_.get(), &press);
  EXPECT_TRUE(splash_->isVisible());
}

TEST_F(StartUpWindowTest, StatusTextSitsInThePictureAndIsTranslated) {
  QLabel* label = splash_->StatusLabel();
  // Inside the 500 by 400 picture: the right edge is at 320 + 146 = 466 and the bottom at 363 + 20
  // = 383.
  EXPECT_EQ(label->geometry(), QRect(320, 363, 146, 20));
  EXPECT_FALSE(label->text().isEmpty());
  EXPECT_FALSE(label->text().contains("checking_setting"));
}

// The end of start-up, by command line.
class HandOverTest : public StartUpWindowTest {
protected:
  void SetUp() override {
    StartUpWindowTest::SetUp();
    AnswerUpdateCheck(false);
    GetHandOverHooks().check_update.Set([this](const HandOverHooks::UpdateCheckDone& done) {
      ++checks_;
      done(false, UpdateInfo());
    });
    cache_folder_ = std::make_unique<QTemporaryDir>();
    CefDataCache* cache = CefDataCache::GetInstance();
    cache->SetDataDir(cache_folder_->path().toStdU16String() + u"/");
    secrets_ = std::make_shared<ThreadNotingSecretStore>();
    cache->SetSecretStore(secrets_);
    cache->SetValue("auth", "auth-of-last-login");
    cache->SetValue("token", "token-of-last-login");
  }

  // Notes whether a read ran on the GUI thread.
  struct ThreadNotingSecretStore : MemorySecretStore {
    bool ReadSecret(const std::string& key, std::string* value) override {
      reads_on_gui += QThread::currentThread() == qApp->thread();
      ++reads;
      return MemorySecretStore::ReadSecret(key, value);
    }
    // Atomic because reads may come from the UI-helper thread while the test looks at the counts
    // on its own.
    std::atomic<int> reads{0};
    std::atomic<int> reads_on_gui{0};
  };

  int checks_ = 0;
  std::unique_ptr<QTemporaryDir> cache_folder_;
  std::shared_ptr<ThreadNotingSecretStore> secrets_;
};

TEST_F(HandOverTest, NormalStartChecksForUpdates) {
  // None of these counts as a crash restart: no arguments, AppCrash with nothing after it, and
  // crash fields without AppCrash.
  const QStringList cases[] = {
      {"vexa-tea"},
      {"vexa-tea", "AppCrash"},
      {"vexa-tea", "ErrCode", "b", "UserId", "7"},
  };
  for (const QStringList& arguments : cases) {
    checks_ = 0;
    HandleCrashRestart(splash_.get(), arguments);
    EXPECT_EQ(checks_, 1) << arguments.join(' ').toStdString();
    EXPECT_TRUE(reports_.empty());
  }
}

TEST_F(HandOverTest, CrashRestartClosesTheSplashAtOnceAndHandsTheDumpToTheCrashReport) {
  ASSERT_TRUE(kDiskThread);
  // Cleared so that the values checked at the end can only have come from the cache.
  ApiSettings::SetAuth("");
  ApiSettings::SetToken("");
  std::string auth_when_shown;
  // Replaces the fixture's hook to note the login at the moment the report is shown: it must be
  // restored by then, not some time later.
  GetHandOverHooks().show_crash_report.Set([&](const CrashReport& report) {
    auth_when_shown = ApiSettings::GetAuth();
    reports_.push_back(report);
  });
  HandleCrashRestart(splash_.get(),
                     {"vexa-tea", "AppCrash", "/d/2024-03-03-140509.dmp", "Account", "t01",
                      "ErrCode", "b", "UserId", "2147483650", "RetryTime", "0"});
  // The timer was never advanced, so a crash restart does not wait for the minimum time.
  EXPECT_FALSE(splash_->isVisible());
  // First lets the helper thread finish its work, then runs what it posted back to this thread.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();

  EXPECT_EQ(secrets_->reads, 2);
  EXPECT_EQ(secrets_->reads_on_gui, 0);
  EXPECT_EQ(auth_when_shown, "auth-of-last-login");
  EXPECT_EQ(checks_, 0);
  EXPECT_EQ(logins_ + updates_, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].error_code, "b");
  // Three above the largest 32-bit signed integer, 2147483647, so the id must not pass through an
  // int on its way.
  EXPECT_EQ(reports_[0].user_id, u"2147483650");
  EXPECT_EQ(reports_[0].dump_path, u"/d/2024-03-03-140509.dmp");
  EXPECT_EQ(ApiSettings::GetAuth(), "auth-of-last-login");
  EXPECT_EQ(ApiSettings::GetToken(), "token-of-last-login");
}

}  // namespace
