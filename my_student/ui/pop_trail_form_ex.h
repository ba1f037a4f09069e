#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "foundation/records/my_student_info.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;
struct One2OneCallInfo;

// The free-trial-lesson notice over the main window: asks how many trial
// minutes the teacher has left with the student and starts a trial call with
// them. Each notice serves one student and deletes itself when it closes.
class PopTrailFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 260;
  static constexpr int kHeight = 268;

  using CallStarter = std::function<void(const One2OneCallInfo& call)>;

  explicit PopTrailFormEx(QWidget* parent = nullptr);
  ~PopTrailFormEx() override;

  // x or y -1 keeps the notice where it is.
  void ShowTrailGuide(const MyStudentInfo& student, int x, int y);
  // Where the trial call goes; tests replace it.
  void SetCallStarter(CallStarter starter) { call_starter_ = std::move(starter); }

  QLabel* MinutesLabel() const { return lb_minutes_; }
  QPushButton* StartButton() const { return btn_start_; }
  QPushButton* CloseButton() const { return btn_close_; }

signals:
  void SignalGetTimeEnd(int code, std::u16string message, std::string student_id,
                        int remain_minutes);

public slots:
  void SlotGetTimeEnd(int code, std::u16string message, std::string student_id, int remain_minutes);
  void SlotStartTrailCall();
  void SlotClose();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void RequestTrailTime(const std::string& student_id);

  MyStudentInfo student_;
  int remain_trail_minutes_ = 0;
  CallStarter call_starter_;
  QLabel* lb_minutes_ = nullptr;
  QPushButton* btn_start_ = nullptr;
  QPushButton* btn_close_ = nullptr;
};
