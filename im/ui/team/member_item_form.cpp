/*
 * Builds one member row and turns its button and check box into signals that carry the row itself.
 * The constructor creates both controls hidden and asks the user cache for the head and name;
 * SetMode then shows at most one control. A row made by Clone holds a callback to its source, so
 * destroying the clone clears the source's box, which reports the change through the same slot as
 * a click.
 */
#include "im/ui/team/member_item_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/user_folders.h"
#include "im/service/manager/user_cache.h"
#include "im/ui/session/row_background.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

constexpr int kMemberHeadSize = 30;
constexpr int kMemberItemFormNameHeight = 40;
const QSize kMemberButtonSize(15, 15);
const char kMemberHoverColor[] = "#f8f8f8";
constexpr char16_t kMemberHeadMask[] = u"res/images/image_head/head_mask_30.png";

}  // namespace

MemberItemForm::MemberItemForm(const std::string& accid, QWidget* parent)
    : QWidget(parent), accid_(accid) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  head_ = new CustomHeadFormEx(kMemberHeadSize, kMemberHeadSize, this);
  head_->SetMaskImage(kMemberHeadMask);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("lb_name"));
  // Member names come from peers: never rich text.
  name_->setTextFormat(Qt::PlainText);
  name_->setFixedHeight(kMemberItemFormNameHeight);
  delete_button_ = new QPushButton(this);
  delete_button_->setObjectName(QStringLiteral("btn_message_delete_member"));
  delete_button_->setFixedSize(kMemberButtonSize);
  delete_button_->setCursor(Qt::PointingHandCursor);
  delete_button_->hide();
  check_box_ = new QCheckBox(this);
  check_box_->setObjectName(QStringLiteral("cb_message"));
  check_box_->setFixedSize(kMemberButtonSize);
  check_box_->setCursor(Qt::PointingHandCursor);
  check_box_->hide();

  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(10);
  layout->setContentsMargins(10, 0, 24, 0);
  layout->addWidget(head_);
  layout->addWidget(name_);
  layout->addStretch();
  // The stretch before the controls takes the spare width, so the visible one sits at the right; a
  // hidden control takes no room.
  layout->addWidget(delete_button_);
  layout->addWidget(check_box_);

  connect(delete_button_, &QPushButton::clicked, this, &MemberItemForm::SlotDelete);
  connect(check_box_, &QCheckBox::stateChanged, this, &MemberItemForm::SlotStateChanged);
  // Head and name stay empty until the cache delivers the member; the weak wrapper drops a reply
  // that comes after the row is gone.
  UserCache::GetInstance()->GetUserInfo(
      accid_, ToWeakCallback([this](const MemberInfo& member) {
        head_->LoadHeadImage(GetHeadsDir(), member.GetPortraitUrl());
        name_->setText(QString::fromStdU16String(member.GetName()));
      }));
}

MemberItemForm::~MemberItemForm() {
  if (destroyed_callback_) {
    destroyed_callback_();
  }
}

void MemberItemForm::SetMode(int mode) {
  // kModePlain matches neither test, so it hides both controls, as does a value outside the enum.
  check_box_->setVisible(mode == kModeCheckBox);
  delete_button_->setVisible(mode == kModeDelete);
}

void MemberItemForm::SetDestroyedCallback(std::function<void()> callback) {
  destroyed_callback_ = std::move(callback);
}

MemberItemForm* MemberItemForm::Clone() {
  auto* clone = new MemberItemForm(accid_);
  // If the source is still checked, this makes it emit SignalSetSelected(false) while the clone is
  // inside its destructor; if it is already unchecked, no state changes and no signal follows.
  clone->SetDestroyedCallback(ToWeakCallback([this] { check_box_->setCheckState(Qt::Unchecked); }));
  return clone;
}

void MemberItemForm::SlotDelete() { emit SignalDeleteItem(this); }

void MemberItemForm::SlotStateChanged(int state) {
  // A partially checked state emits nothing.
  if (state == Qt::Checked) {
    emit SignalSetSelected(true, this);
  } else if (state == Qt::Unchecked) {
    emit SignalSetSelected(false, this);
  }
}

void MemberItemForm::enterEvent(QEvent* event) {
  SetRowBackground(this, QColor(kMemberHoverColor));
  QWidget::enterEvent(event);
}

void MemberItemForm::leaveEvent(QEvent* event) {
  SetRowBackground(this, Qt::white);
  QWidget::leaveEvent(event);
}
