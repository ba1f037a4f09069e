#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class QCheckBox;
class QLabel;
class QPushButton;

// One member of a team: round head and name, with a check box (picking it in
// the add-members dialog) or a delete button (dropping a pick) as the mode says.
class MemberItemForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum Mode : int {
    kModePlain = 0,
    kModeCheckBox = 1,
    kModeDelete = 2,
  };

  explicit MemberItemForm(const std::string& accid, QWidget* parent = nullptr);
  ~MemberItemForm() override;

  void SetMode(int mode);
  std::string GetAccid() const { return accid_; }
  void SetDestroyedCallback(std::function<void()> callback);
  // A new row of the same member, without parent, whose destruction unchecks
  // this row's check box while this row lives.
  MemberItemForm* Clone();

  QLabel* NameLabel() const { return name_; }
  QCheckBox* CheckBox() const { return check_box_; }
  QPushButton* DeleteButton() const { return delete_button_; }

signals:
  void SignalDeleteItem(MemberItemForm* row);
  void SignalSetSelected(bool selected, MemberItemForm* row);

public slots:
  void SlotDelete();
  void SlotStateChanged(int state);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  CustomHeadFormEx* head_ = nullptr;
  QLabel* name_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  QCheckBox* check_box_ = nullptr;
  std::string accid_;
  std::function<void()> destroyed_callback_;
};
