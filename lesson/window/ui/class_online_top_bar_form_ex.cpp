/*
 * Builds the title strip of the lesson window and passes its three button clicks on to that
 * window. The constructor lays out one row and wires each button to its slot. Each slot looks the
 * window up through GetClassOnlineWindow() at the moment of the click, so the strip stores no
 * pointer to it and a click does nothing when there is no window.
 */
#include "lesson/window/ui/class_online_top_bar_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/class_online_log_line.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kButtonSide = 23;

// The three title buttons share size and cursor and differ only by object name. A style sheet rule
// that selects by that name has to change together with it.
QPushButton* MakeTitleButton(const char* name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFixedSize(kButtonSide, kButtonSide);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

ClassOnlineTopBarFormEx::ClassOnlineTopBarFormEx(QWidget* parent) : QWidget(parent) {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedHeight(kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_title");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->setContentsMargins(20, 0, 15, 0);
  column->addLayout(row);

  auto* logo = new QLabel(frame);
  logo->setObjectName("lb_logo_white");
  logo->setFixedSize(106, 20);
  lb_title_ = new QLabel(frame);
  lb_title_->setObjectName("lb_text_6");
  btn_min_ = MakeTitleButton("btn_min_300", frame);
  btn_max_ = MakeTitleButton("btn_max_300", frame);
  btn_close_ = MakeTitleButton("btn_close_300", frame);
  row->addWidget(logo);
  row->addWidget(lb_title_);
  // The stretch takes all spare width, so the logo and title stay left and the buttons stay right
  // at any window width.
  row->addStretch();
  row->addWidget(btn_min_);
  row->addWidget(btn_max_);
  row->addWidget(btn_close_);

  connect(btn_close_, &QPushButton::clicked, this, &ClassOnlineTopBarFormEx::SlotClickClose);
  connect(btn_min_, &QPushButton::clicked, this, &ClassOnlineTopBarFormEx::SlotClickMin);
  connect(btn_max_, &QPushButton::clicked, this, &ClassOnlineTopBarFormEx::SlotClickMax);
}

void ClassOnlineTopBarFormEx::SlotClickClose() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  if (window == nullptr) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineTopBarFormEx::SlotClickClose User Click btn close");
  window->ShowCloseConfirm();
}

void ClassOnlineTopBarFormEx::SlotClickMin() {
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->GetWindowWidget()->showMinimized();
  }
}

void ClassOnlineTopBarFormEx::SlotClickMax() {
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    // Toggle first, then read isMaximized() below: the "restore" property has to reflect the state
    // after the click, not the one before it.
    window->ToggleMaximized();
    // The button shows restore while the window is maximised.
    SetStylePropertyAndRefresh(btn_max_, "restore", window->GetWindowWidget()->isMaximized());
  }
}
