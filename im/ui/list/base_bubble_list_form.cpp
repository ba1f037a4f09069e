/*
 * Shows a conversation by turning message records into list entries and building row widgets for
 * them when the row list asks. Added records pass through AddEntryFor, which drops ids already
 * present, and InsertBubble, which places the entry; LayOutAdded then trims and lays out once for
 * the whole batch. The row list calls back through MakeRow, RowKind and RefillRow, which work from
 * the entry. Later changes are therefore stored in the entry, and passed to its row or content
 * only when one exists, as a row made afterwards is filled from the entry.
 */
#include "im/ui/list/base_bubble_list_form.h"

#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "im/ui/bubble/base_bubble_form.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/model/bubble_record_kinds.h"

namespace {

constexpr int kLeftMargin = 10;

// Qt matches style-sheet rules when a widget is polished, so a widget renamed after that can keep
// its old look until it is polished again.
void Repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

// An unknown result gives 0, which UpdateMessageStatus takes as no outcome: the send state stays
// as it was and only the time is updated.
int OutcomeOfResult(int result) {
  switch (result) {
    case 0:
      return kBubbleOutcomeSent;
    case 1:
      return kBubbleOutcomeFailed;
    case 2:
      return kBubbleOutcomeNotInTeam;
    default:
      return 0;
  }
}

}  // namespace

BaseBubbleListForm::BaseBubbleListForm(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  BuildUi();
  connect(GetVerticalScrollBar(), &QScrollBar::rangeChanged, this,
          &BaseBubbleListForm::SlotRangeChanged);
  setObjectName("wid_5");
  rows_->widget()->setObjectName("wid_5");
  Repolish(this);
  Repolish(rows_->widget());
}

BaseBubbleListForm::~BaseBubbleListForm() {
  // The lists' part is gone: nothing may reach the row makers any more.
  GetVerticalScrollBar()->disconnect(this);
  // QWidget's destructor would delete this child only after the members are destroyed. The
  // entries' holds count down inside addresses_, so the list has to go while that book still
  // exists.
  delete rows_;
}

void BaseBubbleListForm::BuildUi() {
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName("verticalLayout_2");
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_main");
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setObjectName("verticalLayout");
  inner->setSpacing(0);
  inner->setContentsMargins(0, 0, 0, 0);
  rows_ = new WindowedRowList(this, frame);
  rows_->setObjectName("scrollArea");
  rows_->widget()->setObjectName("scrollAreaWidgetContents");
  // A conversation follows its newest message while the view is at the bottom.
  rows_->SetStickToBottom(true);
  rows_->SetLineSpacing(kLeftMargin, 0);
  inner->addWidget(rows_);
}

void BaseBubbleListForm::AddBubbles(BubbleList bubbles) {
  for (const BaseBubbleInfo* record : bubbles) {
    if (record) {
      AddEntryFor(*record);
    }
  }
  LayOutAdded();
}

void BaseBubbleListForm::AddBubble(const BaseBubbleInfo& record) {
  AddEntryFor(record);
  LayOutAdded();
}

void BaseBubbleListForm::LayOutAdded() {
  // The oldest lines of a list that keeps only so many go; whatever the view
  // shows of the others stays where it is.
  const bool trimmed = max_entries_ > 0 && EntryCount() > max_entries_;
  if (trimmed) {
    // Time labels count towards the limit as well as messages: with a limit of 500 and 503
    // entries, the first 3 go.
    rows_->RemoveFirst(EntryCount() - max_entries_);
  }
  if (lay_out_per_frame_) {
    rows_->LayOutSoon(trimmed);
  } else {
    rows_->LayOut(trimmed);
  }
}

void BaseBubbleListForm::AddEntryFor(const BaseBubbleInfo& record) {
  const std::string msg_id = record.GetMessageId();
  if (!IsNewMessage(msg_id)) {
    return;
  }
  InsertBubble(BubbleEntry::ForMessage(record, addresses_, keeps_message_ids_), record.IsLive());
}

void BaseBubbleListForm::UpdateMessageStatus(const std::string& msg_id, int result, int64_t time) {
  const int outcome = OutcomeOfResult(result);
  BubbleEntry* entry = FindBubble(msg_id);
  if (entry && outcome != 0) {
    // A failure is shown even when its row is not near the view: the row is
    // made (again) for its content to show it.
    if (outcome != kBubbleOutcomeSent) {
      rows_->EnsureRow(entry);
    }
    entry->record.SetSendState(outcome == kBubbleOutcomeSent ? kBubbleSent : kBubbleSendFailed);
    if (BaseBubbleForm* content = entry->Content()) {
      content->SetSendState(outcome);
    }
    rows_->LayOut();
    if (outcome == kBubbleOutcomeNotInTeam) {
      // The entry pointer is not used beyond this point, and the default time update below finds
      // nothing for the removed id.
      RemoveBubble(msg_id);
    }
  }
  UpdateBubbleTime(msg_id, time);
}

void BaseBubbleListForm::SetHistoryState(int state) {
  // Without a button the call changes nothing, not even the stored state; SetHistoryStateValue
  // stores a state without one.
  if (!history_button_) {
    return;
  }
  history_state_ = state;
  switch (state) {
    case kHistoryMore:
      history_button_->setText(QString::fromUtf8("点击加载历史消息"));
      history_button_->setEnabled(true);
      break;
    case kHistoryLoading:
      history_button_->setText(QString::fromUtf8("正在加载历史消息"));
      history_button_->setEnabled(true);
      break;
    case kHistoryAll:
      history_button_->setText(QString::fromUtf8("已加载全部历史消息"));
      history_button_->setEnabled(false);
      break;
    default:
      break;
  }
}

void BaseBubbleListForm::ClearBubbles() { rows_->Clear(); }

// The kept lines are made anew: taking the old ones out one by one would lay the
// list out once per line.
std::optional<int64_t> BaseBubbleListForm::KeepNewest(size_t count) {
  // Walks back from the newest entry until enough messages are counted. With label, M1, label, M2,
  // M3 and a count of 2 it stops at M2, index 3, so the label just above M2 goes too. M1 is then
  // found before the cut, and the time of M2 is returned.
  size_t first = EntryCount();
  for (size_t messages = 0; first > 0 && messages < count;) {
    --first;
    messages += EntryAt(first)->IsMessage() ? 1 : 0;
  }
  bool drops = false;
  for (size_t i = 0; i < first && !drops; ++i) {
    drops = EntryAt(i)->IsMessage();
  }
  if (!drops) {
    return std::nullopt;
  }
  // The copies must be made before Clear, which takes the old entries away. They carry the address
  // and picture state but no row, so rows are made again as needed.
  std::vector<std::unique_ptr<BubbleEntry>> kept;
  for (size_t i = first; i < EntryCount(); ++i) {
    kept.push_back(EntryAt(i)->Copy());
  }
  const int64_t oldest = kept.front()->time;
  rows_->Clear();
  for (auto& entry : kept) {
    rows_->Append(std::move(entry));
  }
  rows_->LayOut(false);
  return oldest;
}

void BaseBubbleListForm::SetSessionId(const std::string& session_id) { session_id_ = session_id; }

// A view at the bottom, or any view in kFollowBottom mode, goes to the new end. When rows_ is
// holding the view itself, the bar is left alone.
void BaseBubbleListForm::SlotRangeChanged(int /*minimum*/, int maximum) {
  if (!rows_->IsHoldingView()) {
    QScrollBar* bar = GetVerticalScrollBar();
    if (!rows_->IsAtBottom() && follow_mode_ != kFollowBottom) {
      if (follow_mode_ == kFollowKeepView) {
        // The bar is set to the growth of the range: from 1000 to 1400 gives 400, so a view that
        // stood at the very top keeps its line when older ones come in above it. A shrinking range
        // gives a negative value, which Qt clamps to the bar's minimum.
        bar->setValue(maximum - last_range_maximum_);
      }
    } else {
      bar->setValue(maximum);
    }
  }
  last_range_maximum_ = maximum;
}

void BaseBubbleListForm::paintEvent(QPaintEvent* /*event*/) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass does not draw its style-sheet background unless its paintEvent asks the
  // style for it.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void BaseBubbleListForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rows_->setFixedWidth(width());
  // Only existing message rows get the new width here; MakeRow and RefillRow set it for rows shown
  // later, and MessageRow is null for time labels.
  for (RowListEntry* entry : rows_->LiveEntries()) {
    if (BaseChatBubble* row = static_cast<BubbleEntry*>(entry)->MessageRow()) {
      row->setFixedWidth(width());
    }
  }
  rows_->LayOut();
}

BubbleEntry* BaseBubbleListForm::InsertBubble(std::unique_ptr<BubbleEntry> entry, bool /*live*/) {
  return InsertEntry(EntryCount(), std::move(entry));
}

void BaseBubbleListForm::UpdateBubbleTime(const std::string& msg_id, int64_t time) {
  if (BubbleEntry* entry = FindBubble(msg_id)) {
    SetEntryTime(entry, time);
  }
}

BaseBubbleForm* BaseBubbleListForm::CreateRichTextContent(const RichTextBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateImageContent(const ImageBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateAudioContent(const AudioBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateFileContent(const FileBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateCalloutContent(const CalloutBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateSystemContent(const SystemBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* BaseBubbleListForm::CreateErrorBookContent(const ErrorBookBubbleInfo& /*info*/) {
  return nullptr;
}

QWidget* BaseBubbleListForm::CreateTimeLabel(int64_t /*time*/) { return nullptr; }

std::string BaseBubbleListForm::RowAccount(const BaseBubbleInfo& record) const {
  return record.GetSenderAccid();
}

bool BaseBubbleListForm::KeepsRowsOf(const BubbleEntry& /*entry*/) const { return false; }

bool BaseBubbleListForm::RefillTimeLabel(QWidget* /*label*/, int64_t /*time*/) { return false; }

bool BaseBubbleListForm::IsNewMessage(const std::string& msg_id) const {
  return FindBubble(msg_id) == nullptr;
}

// The downcast holds because entries enter rows_ only through InsertEntry and KeepNewest, both of
// which pass BubbleEntry objects.
BubbleEntry* BaseBubbleListForm::FindBubble(const std::string& msg_id) const {
  return static_cast<BubbleEntry*>(rows_->Find(msg_id));
}

void BaseBubbleListForm::RemoveBubble(const std::string& msg_id) {
  rows_->Remove(FindBubble(msg_id));
}

BubbleEntry* BaseBubbleListForm::EntryAt(size_t index) const {
  return static_cast<BubbleEntry*>(rows_->EntryAt(index));
}

BubbleEntry* BaseBubbleListForm::InsertEntry(size_t index, std::unique_ptr<BubbleEntry> entry) {
  return static_cast<BubbleEntry*>(rows_->Insert(index, std::move(entry)));
}

void BaseBubbleListForm::SetEntryTime(BubbleEntry* entry, int64_t time) {
  entry->time = time;
  if (BaseChatBubble* row = entry->MessageRow()) {
    row->SetMessageTime(time);
  }
}

void BaseBubbleListForm::SetHistoryButton(QPushButton* button) {
  history_button_ = button;
  rows_->SetHeader(button);
}

void BaseBubbleListForm::SetLineSpacing(int left_margin, int spacing) {
  rows_->SetLineSpacing(left_margin, spacing);
}

QWidget* BaseBubbleListForm::MakeRow(RowListEntry& line, QWidget* parent) {
  auto& entry = static_cast<BubbleEntry&>(line);
  if (!entry.IsMessage()) {
    return CreateTimeLabel(entry.time);
  }
  // The expanded record is freed on return, so the row and its content must not keep a reference
  // to it.
  const std::unique_ptr<BaseBubbleInfo> record = entry.Record();
  BaseChatBubble* row = CreateRowFor(*record);
  if (!row) {
    return nullptr;
  }
  row->SetMessageTime(entry.time);
  row->setFixedWidth(width());
  BaseBubbleForm* content = CreateContentFor(*record);
  row->setParent(parent);
  if (content) {
    // The row owns its content from here, whatever its layout does.
    content->setParent(row);
    row->SetBubbleForm(content);
  }
  return row;
}

int BaseBubbleListForm::RowKind(const RowListEntry& line) const {
  const auto& entry = static_cast<const BubbleEntry&>(line);
  if (!KeepsRowsOf(entry)) {
    return -1;
  }
  if (!entry.IsMessage()) {
    return 0;
  }
  // A kept row shows messages of one side (as CreateRowFor picks it) and one kind
  // of content.
  constexpr int kKindsPerSide = 1024;
  const int direction = entry.record.GetDirection();
  const int side = direction == kBubbleCentred || direction == kBubbleOwn ? direction : 0;
  // Sides get number ranges that cannot overlap: with own as 1, kind 3 gives 1 + 1024 + 3 = 1028,
  // and the clamp keeps even kind 5000 at 2048, below the centred side's first number, 2049.
  // Starting at 1 leaves 0 to the time labels.
  return 1 + side * kKindsPerSide + std::clamp(entry.record.GetKind(), 0, kKindsPerSide - 1);
}

bool BaseBubbleListForm::RefillRow(RowListEntry& line, QWidget* row) {
  auto& entry = static_cast<BubbleEntry&>(line);
  if (!entry.IsMessage()) {
    return RefillTimeLabel(row, entry.time);
  }
  auto* bubble = static_cast<BaseChatBubble*>(row);
  // The list may have changed its width while the row waited.
  bubble->setFixedWidth(width());
  const std::unique_ptr<BaseBubbleInfo> record = entry.Record();
  if (!bubble->Refill(*record, RowAccount(*record))) {
    return false;
  }
  bubble->SetMessageTime(entry.time);
  return true;
}

// Any other direction counts as received. RowKind has to group directions the same way, or a kept
// row could come back on the wrong side.
BaseChatBubble* BaseBubbleListForm::CreateRowFor(const BaseBubbleInfo& record) {
  switch (record.GetDirection()) {
    case kBubbleCentred:
      return CreateMiddleBubble();
    case kBubbleOwn:
      return CreateRightBubble(record.GetSessionId(), RowAccount(record));
    default:
      return CreateLeftBubble(record.GetSessionId(), RowAccount(record));
  }
}

BaseBubbleForm* BaseBubbleListForm::CreateContentFor(const BaseBubbleInfo& record) {
  // Each Create function takes its own record type, so the branches that do not fit must be
  // dropped at compile time; a type named in none of them gives no content.
  return VisitBubbleRecord(record, [this](const auto& info) -> BaseBubbleForm* {
    using Info = std::decay_t<decltype(info)>;
    if constexpr (std::is_same_v<Info, RichTextBubbleInfo>) {
      return CreateRichTextContent(info);
    } else if constexpr (std::is_same_v<Info, ImageBubbleInfo>) {
      return CreateImageContent(info);
    } else if constexpr (std::is_same_v<Info, AudioBubbleInfo>) {
      return CreateAudioContent(info);
    } else if constexpr (std::is_same_v<Info, SystemBubbleInfo>) {
      return CreateSystemContent(info);
    } else if constexpr (std::is_same_v<Info, FileBubbleInfo>) {
      return CreateFileContent(info);
    } else if constexpr (std::is_same_v<Info, CalloutBubbleInfo>) {
      return CreateCalloutContent(info);
    } else if constexpr (std::is_same_v<Info, ErrorBookBubbleInfo>) {
      return CreateErrorBookContent(info);
    } else {
      return nullptr;
    }
  });
}
