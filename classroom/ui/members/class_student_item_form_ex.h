/*
 * Declares the widget for one student's place, which keeps its own copy of the member record and
 * its speaking state. Callers push changes in through the setters, and menu choices come out as
 * signals without arguments, so a receiver asks GetAccountId or GetMemberInfo which student is
 * meant.
 */
#pragma once

#include <QWidget>
#include <string>

#include "foundation/records/class_member_info.h"
#include "platform/nbase/weak_callback.h"

class ClassroomMemberManager;
class CustomHeadFormEx;
class QLabel;
class QPushButton;
class RightButtonMenuFormEx;
class WeaveGif;

// One place of the member list: portrait with a gender ring, name, the raised
// hand or the speaking bars, and a mark while the student's video is open.
// Hovering a student's place opens its menu.
class ClassStudentItemFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 78;
  static constexpr int kHeight = 64;
  static constexpr int kBlinkIntervalMs = 500;

  explicit ClassStudentItemFormEx(ClassroomMemberManager* model, QWidget* parent = nullptr);
  ~ClassStudentItemFormEx() override;

  void SetMemberInfo(const ClassMemberInfo& member);
  void SetSpeakState(int state);
  void SetVideoStatus(int status);
  // Returns a copy, so changing it does not affect the place; changes go through SetMemberInfo.
  ClassMemberInfo GetMemberInfo() const { return member_; }
  std::string GetAccountId() const { return member_.accountId; }
  int GetSpeakState() const { return speak_state_; }
  void ShowMenu();

  RightButtonMenuFormEx* Menu() const { return menu_; }
  QLabel* HandIcon() const { return hand_icon_; }
  WeaveGif* SpeakingBars() const { return bars_; }
  QPushButton* VideoButton() const { return btn_video_; }
  QLabel* NameLabel() const { return lb_name_; }
  CustomHeadFormEx* Head() const { return head_; }

signals:
  void SignalAllowStudentSpeak();
  void SignalForbidStudentSpeak();
  void SignalKickStudentOut();
  void SignalOperateVideo();
  // Used inside the widget: the blink task emits it to reach SlotPlayHandingMovie.
  void SignalPlayHandingMovie();

public slots:
  void SlotPlayHandingMovie();
  void SlotCloseVideo();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InitForm();
  void StartBlinking();

  // Not owned, and may be null; the place then still displays but reports nothing.
  ClassroomMemberManager* model_;
  ClassMemberInfo member_;
  CustomHeadFormEx* head_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* hand_icon_ = nullptr;
  WeaveGif* bars_ = nullptr;
  // Starts at 2, neither speaking nor hand raised, the state InitForm also applies.
  int speak_state_ = 2;
  RightButtonMenuFormEx* menu_ = nullptr;
  // Controls the blink task, which is cancelled on leaving state 1, before a restart and in the
  // destructor.
  nbase::WeakCallbackFlag blink_flag_;
  QPushButton* btn_video_ = nullptr;
};
