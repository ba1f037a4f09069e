#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/records/my_student_info.h"
#include "foundation/request_generation.h"
#include "my_student/ui/student_row_ports.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/row_factory.h"

namespace nim {
struct IMMessage;
}

class MyStuEmptyFormEx;
class MyStudentItemFormEx;
class QLabel;
class QPushButton;
class QStackedWidget;
class StudentListEntry;
class StuItemDetailFormEx;
class WindowedRowList;

// Sub-page 0 of the student page: the teacher's students, ten a page, on a
// windowed row list (rows only near the view), the selected student's panel
// on the right or the empty state, and the friend-application count on its
// button and on the main window's badge.
class MyStudentMainFormEx : public QWidget, public RowFactory, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageSize = 10;
  static constexpr int kWheelStep = 35;

  using UnreadBadge = std::function<void(int count)>;

  explicit MyStudentMainFormEx(QWidget* parent = nullptr);
  ~MyStudentMainFormEx() override;

  // From page 1 again; a page of the earlier list still on its way is dropped.
  void ReloadStudentList();
  void RequestStudentList();

  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override;
  int RowKind(const RowListEntry& entry) const override;
  bool RefillRow(RowListEntry& entry, QWidget* row) override;

  // A new-application notice: the administrator's, with the "type" 2 content.
  static bool IsNewApplyMessage(const nim::IMMessage& message);

  // Tests put themselves in place of calls, chats and the main window's badge.
  void SetCallStarter(StudentCallStarter starter) { call_starter_ = std::move(starter); }
  void SetChatStarter(StudentChatStarter starter) { ports_.start_chat = std::move(starter); }
  void SetUnreadBadge(UnreadBadge badge) { unread_badge_ = std::move(badge); }

  int PageNumber() const { return page_number_; }
  bool IsBusy() const { return busy_; }
  WindowedRowList* List() const { return list_; }
  StudentListEntry* SelectedEntry() const { return selected_entry_; }
  StuItemDetailFormEx* DetailForm() const { return detail_form_; }
  MyStuEmptyFormEx* EmptyForm() const { return empty_form_; }
  QLabel* EmptyLabel() const { return empty_label_; }
  QStackedWidget* RightSide() const { return right_side_; }
  QPushButton* CountButton() const { return btn_count_; }
  QPushButton* ApplyButton() const { return btn_apply_; }
  // The row of the student, when made.
  MyStudentItemFormEx* RowOf(const std::string& student_id) const;

signals:
  void SignalAddStuItem(qulonglong generation, const std::vector<MyStudentInfo>& students);
  void SignalShowMsgBox(qulonglong generation, std::u16string message);
  void SignalShowPopTrailGuide(MyStudentInfo student);
  void SignalRcvNewApply();
  void SignalTurnToCreatePage(MyStudentInfo student);
  void SignalDeleteStudentEnd(int code, std::u16string message);

public slots:
  void SlotSetUnreadEnd(int code, std::u16string msg, int unread);
  void SlotShowNewFriends();

private slots:
  void SlotAddStuItem(qulonglong generation, const std::vector<MyStudentInfo>& students);
  void SlotStuItemToEnd(int value);
  void SlotShowMsgBox(qulonglong generation, std::u16string message);
  void SlotSetSelectedStudentItem();
  void SlotOnRcvNewApply();
  void SlotDeleteStudentEnd(int code, std::u16string message);
  void SlotRefreshUnRead();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildLeftPanel();
  void FillPorts();
  void AddStudents(const std::vector<MyStudentInfo>& students);
  void Select(StudentListEntry* entry);
  void ConfirmDelete(const MyStudentInfo& student);
  void OpenRemarkName(const MyStudentInfo& student);
  // The teacher's new remark name, on the line, its row and the panel.
  void SetRemarkName(const std::string& student_id, const std::u16string& remark_name);
  void ShowMainLoading(bool show);

  StudentListEntry* selected_entry_ = nullptr;
  StudentRowPorts ports_;
  StudentCallStarter call_starter_;
  WindowedRowList* list_ = nullptr;
  StuItemDetailFormEx* detail_form_ = nullptr;
  MyStuEmptyFormEx* empty_form_ = nullptr;
  QStackedWidget* right_side_ = nullptr;
  QLabel* empty_label_ = nullptr;
  QPushButton* btn_count_ = nullptr;
  QPushButton* btn_apply_ = nullptr;
  int page_number_ = 1;
  bool busy_ = false;
  RequestGeneration generation_;
  UnreadBadge unread_badge_;
  ObserverRemover filter_removal_;
};
