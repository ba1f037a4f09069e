#pragma once

#include <QWidget>

// A frameless in-lesson pop-up menu that its owner creates once and shows next
// to its button again and again. It takes the focus when shown and goes away
// when the focus leaves it, unless the pointer is still over it.
class LessonPopUpMenu : public QWidget {
  Q_OBJECT

public:
  explicit LessonPopUpMenu(QWidget* parent);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  void TakeFocus();
  // For a menu that hides itself while the pointer is still over it.
  void ClearMouseInside() { mouse_inside_ = false; }

private:
  bool mouse_inside_ = false;
};
