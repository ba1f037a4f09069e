/*
 * Pops up four buttons for one student, turns each click into a signal and closes. The menu sends
 * no command itself; its user sets the buttons through SetSpeakState and SetVideoButton and acts
 * on the signals. Its life hangs on focus and pointer: showEvent takes the focus, and losing it
 * closes the menu unless the focus went to the owner's window with the pointer over the owner. The
 * pointer leaving the menu closes it as well.
 */
#include "classroom/ui/members/right_button_menu_form_ex.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/literal_text.h"
#include "ui_kit/pop_up_focus.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kMenuWidth = 94;
constexpr int kMenuHeight = 134;
constexpr int kMenuButtonWidth = 86;
constexpr int kMenuButtonHeight = 28;

}  // namespace

RightButtonMenuFormEx::RightButtonMenuFormEx(QWidget* parent) : QWidget(parent) { InitForm(); }

// The height is fixed, so the buttons must fit: four of 28 make 112, and with margins of 5 and 8
// that is 125 of the 134 available. A further button needs a taller menu.
void RightButtonMenuFormEx::InitForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setFrameShape(QFrame::NoFrame);
  frame_->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame_);
  auto* inner = new QVBoxLayout(frame_);
  inner->setSpacing(0);
  inner->setContentsMargins(4, 5, 5, 8);
  btn_video_ = new QPushButton(QStringLiteral("开启视频"), frame_);
  btn_kick_ = new QPushButton(QObject::tr("RIGHT_BUTTON_MENU_BTN_KICK"), frame_);
  btn_forbid_ = new QPushButton(QObject::tr("RIGHT_BUTTON_MENU_BTN_FORBID"), frame_);
  btn_allow_ = new QPushButton(QObject::tr("RIGHT_BUTTON_MENU_BTN_ALLOW"), frame_);
  for (QPushButton* button : {btn_video_, btn_kick_, btn_forbid_, btn_allow_}) {
    button->setFixedSize(kMenuButtonWidth, kMenuButtonHeight);
    inner->addWidget(button);
  }
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kMenuWidth, kMenuHeight);
  frame_->setFixedSize(kMenuWidth, kMenuHeight);
  // The menu has to be able to hold the focus itself, because it learns through focusOutEvent that
  // the user has turned elsewhere.
  setFocusPolicy(Qt::ClickFocus);
  for (QPushButton* button : {btn_allow_, btn_forbid_, btn_kick_}) {
    button->setFocusProxy(this);
  }
  SetObjectNames();
  connect(btn_allow_, &QPushButton::clicked, this, &RightButtonMenuFormEx::SlotBtnAllowClicked);
  connect(btn_forbid_, &QPushButton::clicked, this, &RightButtonMenuFormEx::SlotBtnForbidClicked);
  connect(btn_kick_, &QPushButton::clicked, this, &RightButtonMenuFormEx::SlotBtnKickClicked);
  connect(btn_video_, &QPushButton::clicked, this, &RightButtonMenuFormEx::SlotBtnVideoClicked);
}

// The video button starts under its "open" name, in line with its first text; SetVideoButton
// changes both together.
void RightButtonMenuFormEx::SetObjectNames() {
  frame_->setObjectName(QStringLiteral("fr_class_stu_menu"));
  btn_allow_->setObjectName(QStringLiteral("btn_class_menu_allow_speek"));
  btn_forbid_->setObjectName(QStringLiteral("btn_class_menu_forbid_speek"));
  btn_kick_->setObjectName(QStringLiteral("btn_class_menu_kickout"));
  btn_video_->setObjectName(QStringLiteral("btn_class_menu_open_vedio"));
}

// State 0 leaves only forbid enabled, 1 enables both buttons and 2 disables both. Other values
// keep the buttons as they were.
void RightButtonMenuFormEx::SetSpeakState(int state) {
  switch (state) {
    case 0:
      btn_allow_->setEnabled(false);
      btn_forbid_->setEnabled(true);
      break;
    case 1:
      btn_allow_->setEnabled(true);
      btn_forbid_->setEnabled(true);
      break;
    case 2:
      btn_allow_->setEnabled(false);
      btn_forbid_->setEnabled(false);
      break;
    default:
      break;
  }
}

// Zero offers to open the video, and every other status offers to close it.
void RightButtonMenuFormEx::SetVideoButton(int video_status) {
  const bool open = video_status != 0;
  btn_video_->setText(open ? GetLiteralText("close_vedio") : GetLiteralText("open_vedio"));
  // A style sheet rule tied to the object name is not applied again by a mere rename, hence the
  // refresh.
  SetObjectNameAndRefresh(btn_video_, open ? QStringLiteral("btn_class_menu_close_vedio")
                                           : QStringLiteral("btn_class_menu_open_vedio"));
}

// As in the other click slots, the signal goes out first, so directly connected receivers have
// finished before the menu closes.
void RightButtonMenuFormEx::SlotBtnAllowClicked() {
  emit SignalAllowStudentSpeak();
  close();
}

void RightButtonMenuFormEx::SlotBtnForbidClicked() {
  emit SignalForbidStudentSpeak();
  close();
}

void RightButtonMenuFormEx::SlotBtnKickClicked() {
  emit SignalKickStudentOut();
  close();
}

void RightButtonMenuFormEx::SlotBtnVideoClicked() {
  emit SignalOperateVideo();
  close();
}

void RightButtonMenuFormEx::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The menu opens as the pointer enters its student, so the click that follows
  // there takes the focus to the class window (its strip, or the window
  // manager's activation): that click keeps the menu, which takes the focus
  // back once the change under way is done.
  if (IsClickOnOwner()) {
    // Queued, so it runs after the current focus change has ended. By then the menu may have been
    // closed, and a widget never shown natively has no window handle, so both are checked.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (isVisible() && windowHandle() != nullptr) {
            windowHandle()->requestActivate();
            setFocus();
          }
        },
        Qt::QueuedConnection);
    return;
  }
  close();
}

// Judges by the pointer's position, not by a mouse event: the owner must be visible with the
// pointer inside it, and its window must be active or hold the focus. Without a parent the answer
// is false, and each loss of focus closes the menu.
bool RightButtonMenuFormEx::IsClickOnOwner() const {
  const QWidget* owner = parentWidget();
  if (owner == nullptr || !owner->isVisible() ||
      !owner->rect().contains(owner->mapFromGlobal(QCursor::pos()))) {
    return false;
  }
  // The focus went to the student's own window, not to another program.
  const QWidget* focused = QApplication::focusWidget();
  return QApplication::activeWindow() == owner->window() ||
         (focused != nullptr && focused->window() == owner->window());
}

void RightButtonMenuFormEx::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  close();
}

// Without taking the focus here the menu could not lose it later, and focusOutEvent would not
// close it.
void RightButtonMenuFormEx::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  TakePopUpFocus(this);
}
