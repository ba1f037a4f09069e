#pragma once

#include <QWidget>
#include <string>

#include "foundation/records/student_case_info.h"
#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class HoverLabel;
class QFrame;
class QLabel;
class QPushButton;
class RoundProcessBar;

// The card of one student demand: who, what and for how much on the left, the
// remaining-time ring, the picked count and the pickup button on the right,
// and a corner mark while the demand is new.
class CaseItemFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPickLimit = 20;

  CaseItemFormEx();

  void SetCaseInfo(const StudentCaseInfo& demand);

  QPushButton* PickButton() const { return btn_getcase_; }
  QLabel* CountLabel() const { return lb_count_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* PropertyLabel() const { return lb_property_; }
  QLabel* SourceLabel() const { return lb_src_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QLabel* CommentLabel() const;
  QLabel* NewMark() const { return new_mark_; }
  RoundProcessBar* Ring() const { return ring_; }
  int DemandId() const { return demand_id_; }

signals:
  void SignalPickCaseEnd(int code, std::u16string message);

public slots:
  void SlotShowToolTip();
  void SlotHideToolTip();
  void SlotPickCase();
  void SlotPickCaseEnd(int code, std::u16string message);
  void SlotUpdateTime();

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QWidget* BuildLeft();
  QLayout* BuildMiddle();
  QWidget* BuildRight();
  void ShowPickedCount(int count);
  void SetMouseTracking(bool on);

  QFrame* fr_main_;
  QLabel* lb_name_;
  QLabel* lb_province_;
  QLabel* lb_property_;
  QLabel* lb_src_;
  QLabel* lb_price_;
  QLabel* lb_count_;
  QPushButton* btn_getcase_;
  CustomHeadFormEx* head_;
  RoundProcessBar* ring_;
  StudentCaseInfo demand_;
  HoverLabel* comment_;
  QLabel* new_mark_;
  int demand_id_ = 0;
  std::u16string full_comment_;
  int remain_seconds_ = -1;
};
