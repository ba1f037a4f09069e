/*
 * Shows a frameless tool window that hides itself on losing focus while the pointer is outside.
 * Showing it takes the focus, without which no focus loss could follow; the enter and leave events
 * maintain the flag that focusOutEvent tests.
 */
#include "lesson/board/ui/lesson_pop_up_menu.h"

#include "ui_kit/pop_up_focus.h"

LessonPopUpMenu::LessonPopUpMenu(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
}

void LessonPopUpMenu::enterEvent(QEvent* event) {
  mouse_inside_ = true;
  QWidget::enterEvent(event);
}

void LessonPopUpMenu::leaveEvent(QEvent* event) {
  if (mouse_inside_) {
    mouse_inside_ = false;
    // The focus may have gone while the pointer was over the menu.
    if (isVisible()) {
      TakeFocus();
    }
  }
  QWidget::leaveEvent(event);
}

void LessonPopUpMenu::showEvent(QShowEvent* event) {
  TakeFocus();
  QWidget::showEvent(event);
}

void LessonPopUpMenu::focusOutEvent(QFocusEvent* event) {
  // With the pointer inside, a focus loss leaves the menu open; leaveEvent then takes the focus
  // back so that a later loss can hide it.
  if (!mouse_inside_) {
    hide();
  }
  QWidget::focusOutEvent(event);
}

void LessonPopUpMenu::TakeFocus() { TakePopUpFocus(this); }
