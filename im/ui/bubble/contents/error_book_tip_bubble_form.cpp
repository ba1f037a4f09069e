#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/literal_text.h"
#include "im/model/im_user_context.h"
#include "im/model/user_cache_access.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "im/ui/input/tip_template_form.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kActionCheckStudent = 1;
constexpr int kActionSendReminder = 2;
constexpr int kTextWidth = 210;
constexpr int kFrameWidth = 290;
constexpr int kFrameExtraHeight = 16;
constexpr int kButtonWidth = 60;

ErrorBookTipBubbleForm::TemplateOpener& Opener() {
  static ErrorBookTipBubbleForm::TemplateOpener opener = ShowTipTemplateForm;
  return opener;
}

}  // namespace

ErrorBookTipBubbleForm::ErrorBookTipBubbleForm(const ErrorBookBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("ErrorBookTipBubbleFormUI"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch();
  auto* frame = new QFrame(this);
  outer->addWidget(frame);
  outer->addStretch();
  auto* frame_layout = new QHBoxLayout(frame);
  frame_layout->setSpacing(4);
  frame_layout->setContentsMargins(13, 5, 13, 5);
  text_label_ = new QLabel(frame);
  text_label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  frame_layout->addWidget(text_label_);
  auto* button_column = new QVBoxLayout();
  button_column->setContentsMargins(0, 0, 0, 0);
  button_column->addStretch();
  check_button_ = new QPushButton(QStringLiteral("点击查看>>"), frame);
  button_column->addWidget(check_button_);
  frame_layout->addLayout(button_column);

  // The reminder text comes from the sender: plain text, and the bubble grows
  // with it so that nothing is cut off.
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setWordWrap(true);
  text_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_label_->setText(BreakLongRuns(QString::fromStdU16String(info_.text), false));
  SetObjectNameAndRefresh(text_label_, QStringLiteral("lb_text_39"));
  const int text_height =
      std::max(text_label_->heightForWidth(kTextWidth), text_label_->fontMetrics().height());
  text_label_->setFixedSize(kTextWidth, text_height);
  frame->setFixedSize(kFrameWidth, text_height + kFrameExtraHeight);
  setFixedHeight(frame->height());
  check_button_->setCursor(Qt::PointingHandCursor);
  check_button_->setFixedWidth(kButtonWidth);

  if (info_.content_type == kActionCheckStudent) {
    check_button_->setText(GetLiteralText("im_click_checkout"));
    connect(check_button_, &QPushButton::clicked, this, &ErrorBookTipBubbleForm::SlotCheck);
  } else if (info_.content_type == kActionSendReminder) {
    check_button_->setText(GetLiteralText("im_checkout_immidiately"));
    connect(check_button_, &QPushButton::clicked, this, &ErrorBookTipBubbleForm::SlotAlert);
  }
  SetObjectNameAndRefresh(frame, QStringLiteral("fr_501"));
  SetObjectNameAndRefresh(check_button_, QStringLiteral("btn_text_501"));
}

void ErrorBookTipBubbleForm::SetSendState(int) {}

void ErrorBookTipBubbleForm::SetTemplateOpener(TemplateOpener opener) {
  Opener() = std::move(opener);
}

void ErrorBookTipBubbleForm::SlotAlert() {
  if (Opener()) {
    Opener()(info_.GetSenderAccid());
  }
}

void ErrorBookTipBubbleForm::SlotCheck() {
  UserCacheAccess* cache = UserCacheAccess::Get();
  if (cache == nullptr) {
    return;
  }
  cache->GetUserInfo(info_.GetSenderAccid(), ToWeakCallback([](const MemberInfo& member) {
                       ImUserContext::GetInstance()->NotifyShowStudent(member.GetUserId(),
                                                                       member.GetShownName());
                     }));
}
