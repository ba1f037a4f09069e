#pragma once

#include <QWidget>
#include <functional>

#include "lesson/board/ui/add_courseware_action.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;


// The second level of the add menu: courseware sources or picture sources. It
// never takes the focus, so the first level decides when both go away.
class ClassCoursewareSecondMenuForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 126;

  // menu_mode 1 (group class) has no error book.
  ClassCoursewareSecondMenuForm(int menu_mode, QWidget* parent);

  void SetMenuCallback(std::function<void(int)> callback);
  void SetMenuKind(int kind);

  QPushButton* Button(int action) const;

public slots:
  void SlotClickPicAdd();
  void SlotClickPicJieTu();
  void SlotClickKeJianKu();
  void SlotClickLocalPPT();
  void SlotClickVideoAdd();
  void SlotClickQuestionSet();

private:
  void Report(int action);

  int menu_mode_;
  std::function<void(int)> callback_;
  // Top to bottom: library, local PPT, video, error book, local picture, screenshot.
  QPushButton* buttons_[6] = {};
  // separators_[i] lies below buttons_[i].
  QLabel* separators_[5] = {};
};
