#pragma once

#include <QWidget>

#include "foundation/records/stu_card_info.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// One notice card of a student: a warning icon, the card's text and, when the
// card has one, a button. This plain card's button only says there is no page
// to turn to; the cards with a code of their own override JumpShow.
class MyStudentCardBaseForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit MyStudentCardBaseForm(StuCardInfo card, QWidget* parent = nullptr);

  const StuCardInfo& Card() const { return card_; }
  QLabel* TextLabel() const { return lb_remind_; }
  QPushButton* Button() const { return btn_show_; }

signals:
  void SignalTurnToErrorbook();
  void SignalRemindErrorbook();

public slots:
  void SlotClickJumpShow();

protected:
  virtual void JumpShow();

private:
  StuCardInfo card_;
  QLabel* lb_icon_ = nullptr;
  QLabel* lb_remind_ = nullptr;
  QPushButton* btn_show_ = nullptr;
};
