#pragma once

#include <QStyle>
#include <QWidget>
#include <string>

#include "foundation/records/my_student_info.h"

class CustomHeadFormEx;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
struct StudentRowPorts;

// One row of the student list: portrait, shown name, presence and the dot of
// unread cards; a hover shows the delete button, a right click the menu of
// chat, call, remark name and delete.
class MyStudentItemFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 272;
  static constexpr int kHeight = 70;
  // The box of the name and the presence text.
  static constexpr int kTextWidth = 122;

  MyStudentItemFormEx(const StudentRowPorts* ports, QWidget* parent = nullptr);

  void SetStudentInfo(const MyStudentInfo& student);
  // Shows another student in this row as a new row would, nothing of the last one kept.
  void Refill(const MyStudentInfo& student, bool selected);
  const MyStudentInfo& GetStudentInfo() const { return student_; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  // The selected look; the cards count as read from now on.
  void SelectItem();

  // The presence text of a parentStatus; null for a state that leaves the label.
  static QString PresenceText(int parent_status);

  QMenu* ContextMenu() const { return context_menu_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* PresenceLabel() const { return lb_online_status_; }
  QLabel* UnreadDot() const { return lb_status_; }
  QPushButton* CloseButton() const { return btn_close_; }
  CustomHeadFormEx* Head() const { return head_; }

signals:
  void SignalStudentItemSelected();

public slots:
  void SlotRemarkName();

private slots:
  void SlotOpenContextMenu(const QPoint& pos);
  void SlotSendMsg();
  void SlotStartRts();
  void SlotDeleteStudent();

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  void BuildMenu();
  void ShowName();
  void ShowStudent(const MyStudentInfo& student, const QString& presence);
  std::u16string HeadsFolder() const;
  QStyle::State LookState() const;

  const StudentRowPorts* ports_;
  QMenu* context_menu_ = nullptr;
  MyStudentInfo student_;
  bool selected_ = false;
  bool menu_open_ = false;
  CustomHeadFormEx* head_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_online_status_ = nullptr;
  QLabel* lb_status_ = nullptr;
};
