#pragma once

#include <cstdint>
#include <functional>

#include "foundation/records/one2one_call_info.h"
#include "foundation/records/peer_call_basic_info.h"
#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;

// The always-on-top notice in the lower right corner that counts the calls the
// teacher missed since it was last closed and offers to call the last one back.
class MissedCallsFormEx : public BaseWindow {
  Q_OBJECT

public:
  using CallBack = std::function<void(const One2OneCallInfo& request)>;

  MissedCallsFormEx(const PeerCallBasicInfo& peer, int64_t time_ms, CallBack call_back,
                    QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return u"MissedCallsFormEx"; }
  std::u16string GetWindowId() const override { return u"MissedCallsFormEx"; }
  void InitWindow() override;

  void UpdateMissedCall(const PeerCallBasicInfo& peer, int64_t time_ms);
  int Count() const { return count_; }
  QLabel* Title() const { return title_; }
  QLabel* Name() const { return name_; }
  QLabel* CallTime() const { return call_time_; }

public slots:
  void SlotClose();
  void SlotCallback();

protected:
  // The notice stays where it is put.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}

private:
  void Refresh();

  PeerCallBasicInfo peer_;
  int64_t time_ms_;
  CallBack call_back_;
  int count_ = 0;
  QLabel* title_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* call_time_ = nullptr;
  QPushButton* callback_button_ = nullptr;
};

// Opens the notice, or counts one more call on the open (or hidden) one.
void ShowMissedCallsWindow(const PeerCallBasicInfo& peer, int64_t time_ms,
                           MissedCallsFormEx::CallBack call_back);
