/*
 * Shows one line made of account names followed by the record's own text, cut to a fixed width.
 * The names come from the user cache through one callback per account, and each arrival redraws
 * the line. Refill reuses the widget for another record: it cancels the callbacks still pending,
 * empties the gathered names and asks again.
 */
#include "im/ui/bubble/contents/system_bubble_form.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "im/model/user_cache_access.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kSystemBubbleWidth = 480;
constexpr int kSystemBubbleHeight = 20;
constexpr char16_t kNameSeparator[] = u"、";

}  // namespace

SystemBubbleForm::SystemBubbleForm(const SystemBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("SystemBubbleFormUI"));
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setSpacing(0);
  inner->setContentsMargins(0, 0, 0, 0);
  text_label_ = new QLabel(frame);
  // Names come from other users: never markup.
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setAlignment(Qt::AlignCenter);
  inner->addWidget(text_label_);

  setFixedSize(kSystemBubbleWidth, kSystemBubbleHeight);
  text_label_->setFixedSize(kSystemBubbleWidth, kSystemBubbleHeight);
  // Shown before the names are asked for, so the record's text is readable while they are on their
  // way.
  ShowText();
  SetObjectNameAndRefresh(text_label_, QStringLiteral("lb_text_102"));
  AskNames();
}

void SystemBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

bool SystemBubbleForm::Refill(const BaseBubbleInfo& record) {
  // A record of another type is refused before anything changes, so the line on show stays intact.
  const auto* info = dynamic_cast<const SystemBubbleInfo*>(&record);
  if (info == nullptr) {
    return false;
  }
  // Names still on their way belong to the last line.
  ResetWeakFlag();
  info_ = *info;
  // AddName only appends and counts up, so both must start from nothing for the new record.
  names_.clear();
  name_count_ = 0;
  ShowText();
  AskNames();
  return true;
}

void SystemBubbleForm::AskNames() {
  UserCacheAccess* cache = UserCacheAccess::Get();
  // Without a cache the line stays as the record's text alone.
  if (cache == nullptr) {
    return;
  }
  for (const std::string& accid : info_.account_ids) {
    cache->GetUserInfo(
        accid, ToWeakCallback([this](const MemberInfo& member) { AddName(member.GetName()); }));
  }
}

void SystemBubbleForm::AddName(const std::u16string& name) {
  ++name_count_;
  names_ += name;
  // Counts arrivals, not positions: with three accounts the first and second names to arrive get a
  // separator and the third gets none.
  if (name_count_ < info_.account_ids.size()) {
    names_ += kNameSeparator;
  }
  ShowText();
}

void SystemBubbleForm::ShowText() {
  // A line about many accounts ends in "..." instead of being cut at both sides.
  text_label_->ensurePolished();
  // Cut anew from the full names and text on each call, so a later name never joins an already
  // shortened line.
  text_label_->setText(text_label_->fontMetrics().elidedText(
      QString::fromStdU16String(names_ + info_.text), Qt::ElideRight, kSystemBubbleWidth));
}
