/*
 * Builds one student row from a remove button, a radio button, a head picture and a name, and
 * turns clicks into two signals, select and remove. SetMemberInfo stores the record and shows
 * either the tick or the remove button, depending on the kind. Flipping the tick reports the new
 * state, while SetTicked changes it silently, so an owner can set ticks without an echo.
 */
#include "classroom/ui/members/stu_camera_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "foundation/user_folders.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

constexpr int kCameraItemHeadSize = 40;
constexpr int kCameraItemRemoveSize = 8;

}  // namespace

StuCameraItem::StuCameraItem(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QHBoxLayout;
  inner->setContentsMargins(10, -1, 10, -1);
  outer->addLayout(inner);
  btn_remove_ = new QPushButton(this);
  rbtn_checked_ = new QRadioButton(this);
  head_ = new CustomHeadFormEx(kCameraItemHeadSize, kCameraItemHeadSize, this);
  lb_name_ = new QLabel(this);
  // Plain text keeps a nickname with markup characters from being drawn as rich text.
  lb_name_->setTextFormat(Qt::PlainText);
  lb_name_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  inner->addWidget(btn_remove_);
  inner->addWidget(rbtn_checked_);
  auto* layout_head = new QHBoxLayout;
  layout_head->addWidget(head_);
  inner->addLayout(layout_head);
  inner->addWidget(lb_name_);
  OnModifyUi();
}

void StuCameraItem::OnModifyUi() {
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  btn_remove_->setFixedSize(kCameraItemRemoveSize, kCameraItemRemoveSize);
  btn_remove_->setCursor(Qt::PointingHandCursor);
  SetAllObjectNames();
  connect(btn_remove_, &QPushButton::clicked, this, &StuCameraItem::SignalRemoveStu);
  // A radio button stays ticked when clicked again: the click chooses once more.
  connect(rbtn_checked_, &QRadioButton::clicked, this, [this] {
    SetTicked(true);
    SlotSelectStu(true);
  });
  connect(head_, &CustomHeadFormEx::SignalHeadIsClicked, this, &StuCameraItem::SlotSetStuSelected);
}

void StuCameraItem::SetAllObjectNames() {
  btn_remove_->setObjectName(QStringLiteral("btn_close_401"));
  rbtn_checked_->setObjectName(QStringLiteral("rbtn_402"));
  lb_name_->setObjectName(QStringLiteral("lb_text_410"));
}

void StuCameraItem::SetMemberInfo(const ClassMemberInfo& member, int kind) {
  member_ = member;
  head_->LoadHeadImageWithCallback(GetHeadsDir(), member.portraitUrl, nullptr);
  lb_name_->setText(QString::fromStdU16String(member.nickName));
  const bool all = kind == kAll;
  if (all) {
    // Statuses 1 and 2 both count as ticked; for the other kind the hidden tick is left as it was.
    SetTicked(member.videoStatus == 1 || member.videoStatus == 2);
  }
  rbtn_checked_->setVisible(all);
  btn_remove_->setVisible(!all);
}

bool StuCameraItem::IsTicked() const { return rbtn_checked_->isChecked(); }

void StuCameraItem::SetTicked(bool ticked) {
  // The blocker holds back the radio button's own signals until the method returns.
  const QSignalBlocker quiet(rbtn_checked_);
  rbtn_checked_->setChecked(ticked);
}

void StuCameraItem::SlotSelectStu(bool checked) {
  if (checked) {
    emit SignalSelectStu();
  } else {
    emit SignalRemoveStu();
  }
}

void StuCameraItem::SlotSetStuSelected() {
  // Flipped first and then read back, so the signal reports the new state: an unticked row ends
  // ticked and emits SignalSelectStu.
  SetTicked(!IsTicked());
  if (IsTicked()) {
    emit SignalSelectStu();
  } else {
    emit SignalRemoveStu();
  }
}

void StuCameraItem::mousePressEvent(QMouseEvent* event) {
  // isHidden tells whether the tick itself was hidden, not whether the window is on screen, so
  // rows with a remove button ignore the press.
  if (event->button() == Qt::LeftButton && !rbtn_checked_->isHidden()) {
    SlotSetStuSelected();
  }
  QWidget::mousePressEvent(event);
}
