#pragma once

#include <QPointer>

#include "lesson/board/ui/lesson_pop_up_menu.h"
#include "platform/nbase/weak_callback.h"

class ClassCoursewareSecondMenuForm;
class QPushButton;

// The toolbar's add menu: white board, courseware and picture. The last two
// open the second level beside them, on click or on hover; every choice leaves
// through SignalAddCourseware.
class ClassCoursewareFirstMenuForm : public LessonPopUpMenu, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 126;
  static constexpr int kHeight = 128;

  // menu_mode 0 one-to-one lesson, 1 group class (no error book).
  ClassCoursewareFirstMenuForm(int menu_mode, QWidget* parent);
  ~ClassCoursewareFirstMenuForm() override;

  ClassCoursewareSecondMenuForm* SecondMenu() const { return second_menu_; }
  QPushButton* WhiteBoardButton() const { return btn_board_; }
  QPushButton* CoursewareButton() const { return btn_courseware_; }
  QPushButton* PictureButton() const { return btn_picture_; }

signals:
  void SignalAddCourseware(int action);

public slots:
  void SlotClickAddBoard();
  void SlotClickAddKeJian();
  void SlotClickAddPic();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void OpenSecondMenu(int kind, const QPoint& at, QPushButton* open_button);
  void MarkOpenButton(QPushButton* open_button);

  int menu_mode_;
  QPushButton* btn_board_ = nullptr;
  QPushButton* btn_courseware_ = nullptr;
  QPushButton* btn_picture_ = nullptr;
  // A sibling: the parent widget owns it, or this menu when there is none.
  QPointer<ClassCoursewareSecondMenuForm> second_menu_;
};
