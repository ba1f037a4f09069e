/*
 * Helps boxes appear over the main window by switching one of its two covers, centring the box and
 * building a shared title bar. ShowMainWindowCover returns the window that ShowBoxCentred needs,
 * so its null result must be checked first. HideMainWindowCover must get the same kind that was
 * shown, or the other cover is switched instead.
 */
#include "class_course/ui/boxes/box_cover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/main_window/main_window.h"
#include "ui_kit/widget_factory.h"

MainWindow* ShowMainWindowCover(BoxCover cover) {
  MainWindow* window = GetMainWindow();
  if (window == nullptr) {
    return nullptr;
  }
  if (cover == BoxCover::kDark) {
    window->SlotSetBlack(true);
  } else {
    window->SetBlackTransparent(true);
  }
  return window;
}

void HideMainWindowCover(BoxCover cover) {
  MainWindow* window = GetMainWindow();
  if (window == nullptr) {
    return;
  }
  if (cover == BoxCover::kDark) {
    window->SlotSetBlack(false);
  } else {
    window->SetBlackTransparent(false);
  }
}

void ShowBoxCentred(QWidget* box, MainWindow* window) {
  // Uses the box's current size, so that must be settled before the call.
  box->move((window->width() - box->width()) / 2, (window->height() - box->height()) / 2);
  box->show();
  box->raise();
}

QPushButton* AddBoxTitleBar(QWidget* box, QVBoxLayout* column, const QString& title) {
  const TitleBar bar = MakeTitleBar(box, QSize(0, 40), QMargins(14, 0, 20, 0), 0);
  bar.row->addWidget(MakeLabel(QStringLiteral("lb_text_302"), bar.bar, QSize(), title));
  bar.row->addStretch();
  QPushButton* close = MakeButton(QStringLiteral("btn_close_1"), bar.bar, QSize(15, 15));
  bar.row->addWidget(close);
  column->addWidget(bar.bar);
  return close;
}
