/*
 * Draws one application as a row of portrait, texts and state. SetInfo copies the record and picks
 * the button or label for its status. A click only sends out the stored user id, and the row looks
 * the same until SetInfo is called again.
 */
#include "my_student/ui/friend_apply_item_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

// Names and greetings are the applicant's own text: never rich text.
QLabel* FriendRowLabel(const char* style_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(style_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

FriendApplyItemFormEx::FriendApplyItemFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName("FriendApplyItemForm");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_3");
  outer->addWidget(frame);

  auto* row = new QHBoxLayout(frame);
  row->setSpacing(10);
  row->setContentsMargins(15, 9, 0, 9);
  auto* head_column = new QVBoxLayout();
  head_ = new CustomHeadFormEx(48, 48, frame);
  head_->SetMaskImage(kHeadMask);
  head_column->addWidget(head_);
  head_column->addStretch(1);
  row->addLayout(head_column);

  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  texts->setContentsMargins(0, 6, 0, 2);
  lb_name_ = FriendRowLabel("lb_text_110", frame);
  lb_comment_ = FriendRowLabel("lb_text_4", frame);
  lb_comment_->setMaximumWidth(168);
  texts->addWidget(lb_name_);
  texts->addWidget(lb_comment_);
  row->addLayout(texts, 1);

  btn_accept_ = new QPushButton(QObject::tr("FRIEND_APPLY_ITEM_BTN_ACCEPT"), frame);
  btn_accept_->setObjectName("btn_16");
  btn_accept_->setFixedSize(68, 36);
  btn_accept_->setCursor(Qt::PointingHandCursor);
  // A click on the button hands the focus to the row, which FriendApplyListFormEx forwards to
  // itself. Without this chain the list would lose the focus and close before the click was done.
  btn_accept_->setFocusProxy(this);
  lb_accepted_ = FriendRowLabel("lb_text_15", frame);
  lb_accepted_->setText(QObject::tr("FRIEND_APPLY_ITEM_LB_ACCEPTED"));
  lb_reject_ = FriendRowLabel("lb_reject", frame);
  lb_reject_->setText(QObject::tr("FRIEND_APPLY_ITEM_LB_REJECT"));
  // The button and the two labels share this place at the right edge; SetInfo shows at most one of
  // them.
  auto* states = new QHBoxLayout();
  states->setContentsMargins(0, 0, 20, 0);
  states->addWidget(btn_accept_);
  states->addWidget(lb_reject_);
  states->addWidget(lb_accepted_);
  row->addLayout(states);

  // The height is the 48 pixels of the portrait plus the margins of 9 above and below.
  setFixedSize(300, 66);
  connect(btn_accept_, &QPushButton::clicked, this, &FriendApplyItemFormEx::SlotOnAcceptClicked);
  // Runs once with the default record, so that the button and both labels are not all visible
  // before the list fills the row.
  SetInfo(info_);
}

void FriendApplyItemFormEx::SetInfo(const NewFriendsInfo& info) {
  info_ = info;
  lb_name_->setText(QString::fromStdU16String(info.name));
  lb_comment_->setText(ElideTextToWidth(info.remark, 0, 13, 138, false));
  // Without an address nothing is loaded and the head keeps what it shows.
  if (!info.portraitUrl.empty()) {
    head_->LoadHeadImageWithCallback(GetHeadsDir(), info.portraitUrl, {});
  }
  // The status can equal only one of the three words; with any other value all three widgets stay
  // hidden.
  btn_accept_->setVisible(info.status == "applying");
  lb_accepted_->setVisible(info.status == "normal");
  lb_reject_->setVisible(info.status == "delete");
}

void FriendApplyItemFormEx::SlotOnAcceptClicked() { emit SignalAcceptApply(info_.userId); }

void FriendApplyItemFormEx::SlotOnRejectClicked() { emit SignalRejectApply(info_.userId); }

void FriendApplyItemFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
