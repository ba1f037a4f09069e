#pragma once

#include <QWidget>
#include <list>
#include <string>

#include "foundation/records/base_courseware_info.h"
#include "platform/nbase/weak_callback.h"

class PopCoursewareItemFormEx;
class QFrame;
class QLabel;
class QVBoxLayout;

// The pop-up listing the coursewares added to the class, newest on top. A
// click on a row puts that courseware on the board; a row's delete button
// removes it. Rows are told apart by the courseware's id.
class PopSelectFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kMaxCoursewares = 5;
  static constexpr int kWidth = 324;
  static constexpr int kMessageSeconds = 3;

  explicit PopSelectFormEx(QWidget* parent);

  // False, with a message box, when five rows are shown already.
  bool AddCourseware(const BaseCoursewareInfo& info);
  void SetCoursewareList(const std::list<BaseCoursewareInfo>& list);
  // Empty when no courseware has the id.
  std::u16string SelectCoursewareById(int id);
  void Clear();
  BaseCoursewareInfo GetFirstCourseware() const;

  const std::list<BaseCoursewareInfo>& Coursewares() const { return list_; }
  PopCoursewareItemFormEx* CurrentRow() const { return current_; }
  // Rows from the top.
  std::list<PopCoursewareItemFormEx*> Rows() const;
  QFrame* Frame() const { return frame_; }

signals:
  void SignalCoursewareIsSelected(const BaseCoursewareInfo& info);
  void SignalDeleteCourseware(int ppt_index);

public slots:
  void SlotOnDeleteCoursewareItem();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void SelectCourseware(const BaseCoursewareInfo& info);
  void RemoveRows();
  // Builds the rows newest first and marks those of chosen_id (-1: none).
  void BuildRows(int chosen_id);
  void FitHeight(int rows);
  // Removes the record of that id from the list; false when there is none.
  bool EraseById(int id);

  std::list<BaseCoursewareInfo> list_;
  PopCoursewareItemFormEx* current_ = nullptr;
  QLabel* caret_ = nullptr;
  QFrame* frame_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QVBoxLayout* layout_items_ = nullptr;
};
