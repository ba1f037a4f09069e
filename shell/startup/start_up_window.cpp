/*
 * Shows the splash and decides when it may go and what opens next. The minimum timer and the end
 * of the fade each set a flag and try to close; closeEvent refuses until both flags allow it, so
 * either may come first. The update check's answer starts the fade and is remembered in newer_,
 * which picks the window to open.
 */
#include "shell/startup/start_up_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPropertyAnimation>
#include <QThread>
#include <QWindow>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "shell/startup/hand_over_hooks.h"

namespace {

constexpr int kLabelWidth = 146;
constexpr int kLabelHeight = 20;
constexpr int kLabelX = 320;
constexpr int kLabelY = 363;
// How long the window system may take to map the splash, and how often to look.
constexpr int kExposeWaitMs = 1000;
constexpr int kExposePollMs = 5;

}  // namespace

StartUpWindow::StartUpWindow(const QPixmap& pixmap, std::unique_ptr<DelayTimer> minimum_timer)
    : USplashScreen(pixmap),
      minimum_timer_(minimum_timer ? std::move(minimum_timer) : std::make_unique<QtDelayTimer>()) {
  lb_status_ = new QLabel(GetLiteralText("checking_setting"), this);
  lb_status_->setObjectName("lb_checking_setting");
  lb_status_->setFixedSize(kLabelWidth, kLabelHeight);
  lb_status_->move(kLabelX, kLabelY);
  minimum_timer_->SetTimeout([this] {
    minimum_timer_->Stop();
    SlotTimeOut();
  });
  minimum_timer_->Start(kMinimumShowMs);
  connect(this, &StartUpWindow::SignalCheckUpdateEnd, this, &StartUpWindow::SlotCheckUpdateEnd);
}

void StartUpWindow::ShowPainted() {
  show();
  QElapsedTimer waited;
  waited.start();
  // Looks every 5 ms for at most about a second, so a window that is never exposed can't hold up
  // start-up.
  while (windowHandle() != nullptr && !windowHandle()->isExposed() &&
         waited.elapsed() < kExposeWaitMs) {
    // User input stays queued, so a click or key press can't act while start-up is half done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(kExposePollMs);
  }
  // The splash screen's repaint paints at once, without an event loop.
  repaint();
}

void StartUpWindow::StartCheckUpdate() {
  // Starts out true; from here on a close must wait for the fade.
  fade_finished_ = false;
  auto done = WeakOnGui<HandOverHooks::UpdateCheckDone>(
      *this,
      [this](bool newer, const UpdateInfo& info) { emit SignalCheckUpdateEnd(newer, info); });
  // With no checker filled in, the answer is given here as "nothing newer", otherwise the splash
  // would never fade.
  if (!GetHandOverHooks().check_update.Run(done)) {
    emit SignalCheckUpdateEnd(false, UpdateInfo());
  }
}

// Sets both flags so that closeEvent accepts at once.
void StartUpWindow::CloseForCrashReport() {
  fade_finished_ = true;
  minimum_elapsed_ = true;
  hand_over_ = false;
  close();
}

void StartUpWindow::SlotTimeOut() {
  minimum_elapsed_ = true;
  // The fade may have ended first; its close was refused then.
  if (fade_ended_) {
    close();
  }
}

void StartUpWindow::SlotClose() {
  fade_finished_ = true;
  fade_ended_ = true;
  close();
}

void StartUpWindow::SlotCheckUpdateEnd(bool newer, const UpdateInfo& /*info*/) {
  newer_ = newer;
  auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
  fade->setDuration(kFadeMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  connect(fade, &QPropertyAnimation::finished, this, &StartUpWindow::SlotClose);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void StartUpWindow::closeEvent(QCloseEvent* event) {
  // A refused close isn't remembered here; SlotTimeOut or SlotClose tries again.
  if (!fade_finished_ || !minimum_elapsed_) {
    event->ignore();
    return;
  }
  if (hand_over_) {
    // Once only: a later close of the hidden splash opens nothing.
    hand_over_ = false;
    if (newer_) {
      GetHandOverHooks().show_update_window.Run();
    } else {
      ShowMainLoginForm();
    }
  }
  event->accept();
}
