/*
 * Builds one student's place in the member list and keeps its display in step with the record and
 * speaking state it is given. SetMemberInfo fills in the portrait, name and video mark, while
 * SetSpeakState switches between raised hand, bars and neither and passes the state on to the menu
 * and the member model. The hand blinks through a repeated task that emits a signal back to the
 * widget, and blink_flag_ stops that task. Mouse events caught by the widget's own filter open the
 * menu, whose signals are passed on as the widget's own.
 */
#include "classroom/ui/members/class_student_item_form_ex.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/members/right_button_menu_form_ex.h"
#include "classroom/ui/members/weave_gif.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

constexpr int kStudentHeadWidth = 40;
constexpr int kStudentHeadHeight = 48;
constexpr int kStudentMarkSize = 54;
constexpr int kStudentMarkX = 28;
constexpr int kStudentMarkY = 10;
constexpr int kStudentBarsSize = 32;
constexpr int kStudentNameWidth = 60;
constexpr int kStudentNamePixels = 12;
constexpr int kStudentVideoMarkWidth = 48;
constexpr int kStudentVideoMarkHeight = 16;
constexpr int kStudentMenuDx = -7;
constexpr int kStudentMenuDy = -130;

std::u16string StudentBorderImage(const std::string& gender) {
  if (gender == "male") {
    return u"res/images/image_classroom/male_border.png";
  }
  if (gender == "female") {
    return u"res/images/image_classroom/female_border.png";
  }
  return u"res/images/image_classroom/empty_border.png";
}

}  // namespace

ClassStudentItemFormEx::ClassStudentItemFormEx(ClassroomMemberManager* model, QWidget* parent)
    : QWidget(parent), model_(model) {
  InitForm();
}

// The blink task captures this, so it has to be cancelled before the widget goes away.
ClassStudentItemFormEx::~ClassStudentItemFormEx() { blink_flag_.Cancel(); }

void ClassStudentItemFormEx::InitForm() {
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 0, 6, 0);
  outer->addLayout(row);

  head_ = new CustomHeadFormEx(kStudentHeadWidth, kStudentHeadHeight, this);
  head_->setContentsMargins(6, 0, 6, 0);
  head_->SetMaskImage(u"res/images/image_classroom/head_mask.png");
  head_->SetShadowImage(u"res/images/image_classroom/head_shadow.png", 3, 2, 3, 1);
  row->addWidget(head_);

  btn_video_ = new QPushButton(this);
  btn_video_->setFixedSize(kStudentVideoMarkWidth, kStudentVideoMarkHeight);
  btn_video_->setObjectName(QStringLiteral("btn_class_video_status"));
  btn_video_->setCursor(Qt::PointingHandCursor);
  // Placed by hand over the layout and centred at the top edge: (78 - 48) / 2 = 15.
  btn_video_->move((kWidth - kStudentVideoMarkWidth) / 2, 0);
  btn_video_->hide();
  connect(btn_video_, &QPushButton::clicked, this, &ClassStudentItemFormEx::SlotCloseVideo);

  lb_name_ = new QLabel(this);
  lb_name_->setObjectName(QStringLiteral("lb_text_24"));
  lb_name_->setAlignment(Qt::AlignCenter);
  // Plain text keeps a nickname that contains markup from being rendered as rich text.
  lb_name_->setTextFormat(Qt::PlainText);
  outer->addWidget(lb_name_);

  hand_icon_ = new QLabel(this);
  hand_icon_->setFixedSize(kStudentMarkSize, kStudentMarkSize);
  hand_icon_->move(kStudentMarkX, kStudentMarkY);

  // The bars take the same spot and size as the hand icon, which is why SetSpeakState hides one
  // whenever it shows the other.
  bars_ = new WeaveGif(kStudentBarsSize, this);
  bars_->SetAreaSize(kStudentMarkSize, kStudentMarkSize);
  bars_->setObjectName(QStringLiteral("lb_class_speaking_shadow"));
  bars_->move(kStudentMarkX, kStudentMarkY);

  menu_ = new RightButtonMenuFormEx(this);
  // As a tool window the menu is not clipped to this small widget, and its position is in screen
  // coordinates.
  menu_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  menu_->hide();

  // Must follow the creation of the hand, the bars and the menu, since it uses all three.
  SetSpeakState(2);
  installEventFilter(this);

  connect(menu_, &RightButtonMenuFormEx::SignalAllowStudentSpeak, this,
          &ClassStudentItemFormEx::SignalAllowStudentSpeak);
  connect(menu_, &RightButtonMenuFormEx::SignalForbidStudentSpeak, this,
          &ClassStudentItemFormEx::SignalForbidStudentSpeak);
  connect(menu_, &RightButtonMenuFormEx::SignalKickStudentOut, this,
          &ClassStudentItemFormEx::SignalKickStudentOut);
  connect(menu_, &RightButtonMenuFormEx::SignalOperateVideo, this,
          &ClassStudentItemFormEx::SignalOperateVideo);
  // The blink task only emits this signal. Qt's default connection queues the call when it comes
  // from another thread, so the icon is changed on the widget's own thread.
  connect(this, &ClassStudentItemFormEx::SignalPlayHandingMovie, this,
          &ClassStudentItemFormEx::SlotPlayHandingMovie);
}

// An empty account id marks an empty place and gets the placeholder portrait. The speaking state
// is not touched here, so a caller that puts another student in this place has to set it
// separately.
void ClassStudentItemFormEx::SetMemberInfo(const ClassMemberInfo& member) {
  member_ = member;
  head_->SetBorderImage(StudentBorderImage(member.gender));
  if (member.accountId.empty()) {
    head_->SetHeadImage(u"res/images/image_classroom/empty_head.png");
  } else {
    head_->LoadHeadImageWithCallback(GetHeadsDir(), member.portraitUrl, nullptr);
  }
  lb_name_->setText(
      ElideTextToWidth(member.nickName, 0, kStudentNamePixels, kStudentNameWidth, false));
  SetVideoStatus(member.videoStatus);
}

void ClassStudentItemFormEx::SetVideoStatus(int status) {
  member_.videoStatus = status;
  if (status == 0) {
    btn_video_->hide();
    return;
  }
  // The hand and the bars are created later and overlap the mark's lower edge, so it is raised to
  // stay visible and clickable.
  btn_video_->raise();
  btn_video_->show();
}

// State 0 shows the speaking bars, 1 the blinking hand and 2 neither. Another value leaves the
// widgets as they are but is still stored and passed to the menu and the model.
void ClassStudentItemFormEx::SetSpeakState(int state) {
  speak_state_ = state;
  switch (state) {
    case 2:
      // Without the cancel, the next blink would show the hand again right after it is hidden.
      blink_flag_.Cancel();
      hand_icon_->hide();
      bars_->hide();
      bars_->Stop();
      break;
    case 0:
      blink_flag_.Cancel();
      hand_icon_->hide();
      bars_->Start();
      bars_->show();
      break;
    case 1:
      hand_icon_->setStyleSheet(
          QStringLiteral("background-image:url(res/images/image_classroom/handing.png)"));
      hand_icon_->show();
      bars_->Stop();
      bars_->hide();
      StartBlinking();
      break;
    default:
      break;
  }
  menu_->SetSpeakState(state);
  if (model_ != nullptr) {
    // The account id is still empty when InitForm makes the first call, before SetMemberInfo has
    // run.
    model_->SetStuStatus(member_.accountId, state);
  }
}

void ClassStudentItemFormEx::StartBlinking() {
  // Cancelling first keeps a repeated state 1 from leaving two tasks that both toggle the hand.
  blink_flag_.Cancel();
  PostRepeatedOnGui(
      kThreadUiHelper, blink_flag_, [this] { emit SignalPlayHandingMovie(); },
      int64_t{kBlinkIntervalMs} * 1000);
}

void ClassStudentItemFormEx::SlotPlayHandingMovie() {
  // isHidden looks at the icon's own flag, so the toggle also works while a parent window is not
  // shown.
  hand_icon_->setVisible(hand_icon_->isHidden());
}

// Only the model is told; the mark itself changes when SetVideoStatus is next called.
void ClassStudentItemFormEx::SlotCloseVideo() {
  if (model_ != nullptr) {
    model_->SetVideoStatus(member_.userId, ClassroomMemberManager::kVideoClosed,
                           ClassroomMemberManager::kTeacherSide, false);
  }
}

bool ClassStudentItemFormEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Enter) {
      ShowMenu();
    } else if (event->type() == QEvent::Leave) {
      setCursor(Qt::ArrowCursor);
    }
  }
  // The event is passed on after the menu is handled, so normal widget processing still takes
  // place.
  return QWidget::eventFilter(watched, event);
}

void ClassStudentItemFormEx::ShowMenu() {
  // A press usually follows an enter that has already opened the menu, and an empty place has no
  // student to act on.
  if (menu_->isVisible() || member_.accountId.empty()) {
    return;
  }
  setCursor(Qt::PointingHandCursor);
  menu_->SetVideoButton(member_.videoStatus);
  // With the widget's top left corner at (300, 400) on screen, the menu opens at (293, 270).
  menu_->move(mapToGlobal(QPoint(0, 0)) + QPoint(kStudentMenuDx, kStudentMenuDy));
  menu_->show();
}
