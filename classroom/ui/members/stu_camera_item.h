#pragma once

#include <QWidget>

#include "foundation/records/class_member_info.h"

class CustomHeadFormEx;
class QLabel;
class QPushButton;
class QRadioButton;

// One student of the camera chooser: kind 1 in the list of all students (a
// tick), kind 0 in the chosen list (a remove button).
class StuCameraItem : public QWidget {
  Q_OBJECT

public:
  enum Kind { kSelected = 0, kAll = 1 };

  explicit StuCameraItem(QWidget* parent = nullptr);

  void SetMemberInfo(const ClassMemberInfo& member, int kind);
  ClassMemberInfo GetMemberInfo() const { return member_; }
  bool IsTicked() const;
  // Ticks without telling anyone.
  void SetTicked(bool ticked);

  QRadioButton* CheckButton() const { return rbtn_checked_; }
  QPushButton* RemoveButton() const { return btn_remove_; }
  QLabel* NameLabel() const { return lb_name_; }

signals:
  void SignalSelectStu();
  void SignalRemoveStu();

public slots:
  void OnModifyUi();
  void SetAllObjectNames();
  void SlotSelectStu(bool checked);
  void SlotSetStuSelected();

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  CustomHeadFormEx* head_ = nullptr;
  QPushButton* btn_remove_ = nullptr;
  QRadioButton* rbtn_checked_ = nullptr;
  QLabel* lb_name_ = nullptr;
  ClassMemberInfo member_;
};
