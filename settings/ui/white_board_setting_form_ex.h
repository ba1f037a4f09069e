#pragma once

#include <QWidget>
#include <memory>

#include "settings/ui/device_page_frame.h"

class DelayTimer;
class DrawBoard;

// The pen tab: strokes written with the digital pen on paper show up on a
// small pad. The pen connects a moment after the tab shows; its messages
// count only while it is connected for this page.
class WhiteBoardSettingFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kConnectDelayMs = 250;
  static constexpr int kPadWidth = 270;
  static constexpr int kPadHeight = 192;
  // The window system's activation message, which the pen answers with focus.
  static constexpr int kActivateAppMessage = 28;

  // The connection delay is a real timer unless one is given.
  explicit WhiteBoardSettingFormEx(QWidget* parent,
                                   std::unique_ptr<DelayTimer> connect_timer = nullptr);
  ~WhiteBoardSettingFormEx() override;

  void StartTest();
  void StopTest();
  bool ConnectPen();
  // True when the message was the pen's (handled) while connected.
  bool HandlePenMessage(int message);

  bool IsPenConnected() const { return pen_connected_; }
  DrawBoard* Pad() const { return pad_; }

public slots:
  void SlotDelayConnect();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void BuildForm();

  DevicePageFrame frame_;
  DrawBoard* pad_ = nullptr;
  std::unique_ptr<DelayTimer> connect_timer_;
  bool pen_connected_ = false;
};
