#pragma once

#include <cstdint>
#include <string>

#include "call/call_window_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class CallGifHeadFormEx;
class VexaInviteManager;

// The small dialog that stands while a call rings: accept and reject for an
// incoming call, cancel for an outgoing one, hang-up while an accepted call
// connects, and confirm once it ended. It follows the controller's signals,
// ends a call that is neither answered nor connected after 40 seconds, tells
// the service what happened and closes 4 seconds after the end. Escape and a
// close from the window system end the call as the shown button does.
class CallWindow : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int64_t kInviteTimeoutMs = 40000;
  static constexpr int64_t kRingDelayMs = 3000;
  static constexpr int64_t kCloseDelayMs = 4000;
  // End reasons.
  static constexpr int kCancelled = 2;
  static constexpr int kRejected = 3;
  static constexpr int kAccepted = 4;
  static constexpr int kTimedOut = 5;
  static constexpr int kBusy = 6;

  CallWindow(const CallWindowInfo& info, VexaInviteManager* controller, QWidget* parent = nullptr);
  ~CallWindow() override;

  std::u16string GetWindowClassName() const override { return u"CallWindow"; }
  std::u16string GetWindowId() const override { return u"CallWindow"; }
  void InitWindow() override;

  void SetCallId(uint64_t call_id) { call_id_ = call_id; }
  void CloseForAppExit();

  bool IsFinished() const { return finished_; }
  bool IsAccepted() const { return accepted_; }
  int EndReason() const { return end_reason_; }
  CallGifHeadFormEx* Head() const { return head_; }
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* RejectButton() const { return reject_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ConfirmButton() const { return confirm_; }

signals:
  void SignalDelayClose();
  void SignalInviteTimeOut();
  void SignalDelayPalyRing();

public slots:
  void SlotDelayClose();
  void SlotInviteTimeOut();
  void SlotOnAccept();
  void SlotOnReject();
  void SlotOnConfirm();
  void SlotOnCancel();
  void SlotOnClose();
  void SlotOnMin();
  void SlotAcceptByPeer(std::string peer);
  void SlotRejectByPeer(std::string peer);
  void SlotPeerEndCall();
  void SlotCall(std::string channel, int code);
  void SlotOtherClient(bool accepted);
  void SlotCallBusy();
  void SlotAcceptMyself();
  void SlotInviteEnd();
  void SlotDelayPalyRing();

private:
  enum class ButtonSet { kIncoming, kOutgoing, kConnecting, kEnded };

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QPushButton* AddButton(int column, const char* object_name, const QString& caption);
  void ShowButtons(ButtonSet set);
  void EnableButtons(bool enabled);
  void SetHead(int state);
  void Ring(int type, bool loop = false);
  void Report(const char* event) const;
  void ActionIm(bool flag, const char* action) const;
  void EnterLesson(const std::string& peer, const char* event, const std::u16string& line);
  void ReportEndReason();
  void EndCall();
  void EndAcceptedCall();
  void FinishCall();
  void CloseWindow();
  void StartTimeOut();
  void PostOwn(int64_t delay_ms, void (CallWindow::*signal)());

  VexaInviteManager* controller_;
  CallWindowInfo info_;
  CallGifHeadFormEx* head_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* reject_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QLabel* captions_[4] = {};
  QFrame* frame_ = nullptr;
  QGridLayout* grid_ = nullptr;
  bool finished_ = false;
  bool end_reason_reported_ = false;
  bool accepted_ = false;
  uint64_t call_id_ = 0;
  int end_reason_ = -1;
  nbase::WeakCallbackFlag timeout_guard_;
};

// Opens the call window (or raises the open one) and finds it; null when none.
void ShowCallWindow(const CallWindowInfo& info, VexaInviteManager* controller);
CallWindow* GetCallWindow();
