#pragma once

#include <QPixmap>
#include <memory>

#include "foundation/records/update_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/u_splash_screen.h"

class QLabel;

// The splash shown while start-up builds the program. It closes only after
// its minimum time and after the update check's answer has faded it out, then
// opens the update window for a newer version, else the login window; after
// a crash it closes at once and opens nothing.
class StartUpWindow : public USplashScreen, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kMinimumShowMs = 1000;
  static constexpr int kFadeMs = 1000;

  // Tests pass a timer they fire themselves.
  explicit StartUpWindow(const QPixmap& pixmap,
                         std::unique_ptr<DelayTimer> minimum_timer = nullptr);

  // Shows the splash and paints it before returning: start-up goes on for
  // seconds without the event loop, which would leave the window unpainted.
  void ShowPainted();
  void StartCheckUpdate();
  void CloseForCrashReport();

  QLabel* StatusLabel() const { return lb_status_; }

signals:
  void SignalCheckUpdateEnd(bool newer, const UpdateInfo& info);

public slots:
  void SlotTimeOut();
  void SlotClose();
  void SlotCheckUpdateEnd(bool newer, const UpdateInfo& info);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QLabel* lb_status_ = nullptr;
  std::unique_ptr<DelayTimer> minimum_timer_;
  bool fade_finished_ = true;
  bool fade_ended_ = false;
  bool minimum_elapsed_ = false;
  bool hand_over_ = true;
  bool newer_ = false;
};
