/*
 * Declares a pop-up colour picker whose radio buttons stand for codes 1 to 3; a click reaches the
 * owner through a single replaceable callback.
 */
#pragma once

#include <functional>

#include "lesson/board/ui/lesson_pop_up_menu.h"
#include "platform/nbase/weak_callback.h"

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QRadioButton;

// Pen colour codes the menu reports.
enum PenColorCode { kPenBlack = 1, kPenRed = 2, kPenBlue = 3 };

// Pop-up menu of the three pen colours.
class ClassPenMenuForm : public LessonPopUpMenu, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 112;
  static constexpr int kHeight = 53;

  explicit ClassPenMenuForm(QWidget* parent);

  void SetColorCallback(std::function<void(int)> callback);
  int GetPenColor() const { return pen_color_; }

  // Codes other than red and blue give the black button, so the result is not null.
  QRadioButton* ColorButton(int code) const;

public slots:
  void SlotPenColorClicked(QAbstractButton* button);

private:
  QFrame* frame_ = nullptr;
  QButtonGroup* group_ = nullptr;
  QRadioButton* black_ = nullptr;
  QRadioButton* red_ = nullptr;
  QRadioButton* blue_ = nullptr;
  std::function<void(int)> color_callback_;
  // Matches the button the constructor checks.
  int pen_color_ = kPenBlack;
};
