/*
 * Supplies the parts that rows with a head are put together from, and fills them with the sender's
 * picture and name. A subclass constructor calls BuildMainFrame first, then the other builders,
 * then FinishBuild, which asks the user cache; the answer arrives in ShowUserInfo. Content goes
 * into the bubble frame's layout, and FitContent sizes the frame and the row around it. SetSender
 * turns the row over to another account by cancelling the pending answer and asking anew.
 */
#include "im/ui/bubble/rows/head_bubble_row.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "foundation/records/member_info.h"
#include "foundation/user_folders.h"
#include "im/service/manager/user_cache.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "service/current_user_info.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

constexpr char16_t kHeadMask[] = u"res/images/image_head/head_mask_30.png";
constexpr int kNameLabelHeight = 18;

}  // namespace

HeadBubbleRow::HeadBubbleRow(const std::string& account, Sender sender, QWidget* parent)
    : BaseChatBubble(parent), account_(account), sender_(sender) {
  setWindowTitle("Form");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

QFrame* HeadBubbleRow::BuildHeadFrame(int head_size, int frame_width, int top_margin) {
  auto* frame = new QFrame(main_frame_);
  frame->setObjectName("fr_head");
  frame->setFixedWidth(frame_width);
  auto* outer = MakeFormLayout<QVBoxLayout>("verticalLayout_2", 0, {0, top_margin, 0, 0}, frame);
  auto* head_layout = MakeFormLayout<QVBoxLayout>("head_layout", 0, {});
  head_ = new CustomHeadFormEx(head_size, head_size, this);
  head_->SetMaskImage(kHeadMask);
  head_layout->addWidget(head_);
  outer->addLayout(head_layout);
  // Takes the height left over beside tall content, so the head stays at the top.
  outer->addStretch();
  return frame;
}

QFrame* HeadBubbleRow::BuildBubbleFrame() {
  bubble_frame_ = new QFrame(main_frame_);
  bubble_frame_->setObjectName("fr_bubble_info");
  bubble_layout_ = MakeFormLayout<QVBoxLayout>("bubble_info_layout", 0, {}, bubble_frame_);
  return bubble_frame_;
}

QFrame* HeadBubbleRow::BuildNameFrame(int frame_height, Qt::Alignment alignment) {
  auto* frame = new QFrame(main_frame_);
  frame->setObjectName("fr_name");
  frame->setFixedHeight(frame_height);
  auto* layout = MakeFormLayout<QVBoxLayout>("verticalLayout_4", 0, {}, frame);
  name_label_ = new QLabel(frame);
  name_label_->setObjectName("lb_name");
  name_label_->setFixedHeight(kNameLabelHeight);
  // Names are chosen by peers: never rich text.
  name_label_->setTextFormat(Qt::PlainText);
  name_label_->setAlignment(alignment);
  layout->addWidget(name_label_);
  return frame;
}

QHBoxLayout* HeadBubbleRow::BuildMainFrame(QBoxLayout* outer, int spacing,
                                           const QMargins& margins) {
  main_frame_ = new QFrame(this);
  main_frame_->setObjectName("fr_main");
  outer->addWidget(main_frame_);
  return MakeFormLayout<QHBoxLayout>("horizontalLayout", spacing, margins, main_frame_);
}

void HeadBubbleRow::FinishBuild() {
  // The answer uses head_ without a null check, so BuildHeadFrame must have run by now; only the
  // name label may be missing.
  RequestUserInfo();
  // The new name has to be in place before the style is set again, as that refresh is what applies
  // the rules for it.
  main_frame_->setObjectName("wid_1");
  setStyle(style());
}

// Needs the layout made by BuildBubbleFrame.
void HeadBubbleRow::TakeBubbleForm(BaseBubbleForm* content) { bubble_layout_->addWidget(content); }

void HeadBubbleRow::FitContent(BaseBubbleForm* content, int extra_height) {
  // Reads the content's current size, so the content must be sized beforehand. Content of 200 by
  // 50 with 20 extra gives a frame of 200 by 50 and a row 70 high.
  bubble_frame_->setFixedSize(content->size());
  setFixedHeight(content->height() + extra_height);
}

void HeadBubbleRow::SetSender(const std::string& account) {
  // For the same account the picture, the name and any pending answer stay valid.
  if (account == account_) {
    return;
  }
  // What was asked for the last sender must not reach this one's row.
  ResetWeakFlag();
  account_ = account;
  // Done at once with no portrait URL, so the last sender's picture is not left to wait for the
  // new answer.
  head_->LoadHeadImage(GetHeadsDir(), std::string());
  if (name_label_ != nullptr) {
    name_label_->clear();
  }
  RequestUserInfo();
}

void HeadBubbleRow::RequestUserInfo() {
  // The weak callback drops an answer that comes after the row is deleted or given to another
  // sender.
  UserCache::GetInstance()->GetUserInfo(
      account_, ToWeakCallback([this](const MemberInfo& info) { ShowUserInfo(info); }));
}

void HeadBubbleRow::ShowUserInfo(const MemberInfo& info) {
  std::string portrait = info.GetPortraitUrl();
  if (sender_ == Sender::kTeacher) {
    const std::string own = CurrentUserInfo::GetInstance().GetPortraitUrl();
    // With no portrait of her own set, the one from the member info stays. The name below comes
    // from the member info in both cases.
    if (!own.empty()) {
      portrait = own;
    }
  }
  head_->LoadHeadImage(GetHeadsDir(), portrait);
  if (name_label_ != nullptr) {
    name_label_->setText(QString::fromStdU16String(info.GetName()));
  }
}
