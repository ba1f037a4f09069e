#include "im/ui/list/base_bubble_list_form.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>

#include "im/ui/bubble/base_bubble_form.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/list/bubble_record_kinds.h"

namespace {

// Rows stand a row's height apart until made; before any row was measured this
// is the guess.
constexpr int kFirstRowEstimate = 60;
// A hidden list still makes the rows of a short view, so that it shows at once.
constexpr int kMinViewHeight = 100;
// Rows made or corrected in one pass may pull further rows into the view.
constexpr int kMaxLayoutRounds = 4;

void Repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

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
  QScrollBar* bar = GetVerticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &BaseBubbleListForm::SlotRangeChanged);
  connect(bar, &QScrollBar::valueChanged, this, &BaseBubbleListForm::SlotValueChanged);
  setObjectName("wid_5");
  contents_->setObjectName("wid_5");
  Repolish(this);
  Repolish(contents_);
}

BaseBubbleListForm::~BaseBubbleListForm() {
  // The lists' part is gone: nothing may reach the row makers any more.
  scroll_area_->viewport()->removeEventFilter(this);
  GetVerticalScrollBar()->disconnect(this);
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
  scroll_area_ = new QScrollArea(frame);
  scroll_area_->setObjectName("scrollArea");
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  // The lines are placed by hand; the content widget is as tall as the model.
  scroll_area_->setWidgetResizable(false);
  inner->addWidget(scroll_area_);
  contents_ = new QWidget();
  contents_->setObjectName("scrollAreaWidgetContents");
  // Empty until lines arrive, so no scroll range comes and goes before then.
  contents_->resize(0, 0);
  scroll_area_->setWidget(contents_);
  scroll_area_->viewport()->installEventFilter(this);
}

QScrollBar* BaseBubbleListForm::GetVerticalScrollBar() const {
  return scroll_area_->verticalScrollBar();
}

int BaseBubbleListForm::GetLiveRowCount() const {
  return static_cast<int>(std::count_if(live_entries_.begin(), live_entries_.end(),
                                        [](const BubbleEntry* entry) { return entry->Row(); }));
}

void BaseBubbleListForm::AddBubbles(BubbleList bubbles) {
  for (const BaseBubbleInfo* record : bubbles) {
    if (record) {
      AddEntryFor(*record);
    }
  }
  LayoutLines(true);
}

void BaseBubbleListForm::AddBubble(const BaseBubbleInfo& record) {
  AddEntryFor(record);
  LayoutLines(true);
}

void BaseBubbleListForm::AddEntryFor(const BaseBubbleInfo& record) {
  const std::string msg_id = record.GetMessageId();
  if (!IsNewMessage(msg_id)) {
    return;
  }
  BubbleEntry* placed = InsertBubble(BubbleEntry::ForMessage(record), record.IsLive());
  if (placed) {
    KeepBubble(msg_id, placed);
  }
}

void BaseBubbleListForm::UpdateMessageStatus(const std::string& msg_id, int result, int64_t time) {
  const int outcome = OutcomeOfResult(result);
  // A failure is shown even when its row is not near the view: the row is made
  // (again), which also tells whether its content takes send results.
  BubbleEntry* kept = FindKeptEntry(msg_id);
  if (outcome != 0 && outcome != kBubbleOutcomeSent && kept && !kept->widget && !kept->no_row &&
      MakeWidget(kept)) {
    MarkDirty(IndexOf(kept));
  }
  BubbleEntry* entry = FindIndexedEntry(msg_id);
  if (entry && outcome != 0) {
    entry->record->SetSendState(outcome == kBubbleOutcomeSent ? kBubbleSent : kBubbleSendFailed);
    if (entry->content) {
      entry->content->SetSendState(outcome);
    }
    LayoutLines(false);
    if (outcome == kBubbleOutcomeNotInTeam) {
      RemoveBubble(msg_id);
    }
  }
  UpdateBubbleTime(msg_id, time);
}

void BaseBubbleListForm::SetHistoryState(int state) {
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

void BaseBubbleListForm::ClearBubbles() {
  if (history_button_) {
    history_button_->hide();
    DisconnectHistorySignals();
  }
  for (BubbleEntry* entry : live_entries_) {
    delete entry->widget.data();
  }
  live_entries_.clear();
  kept_index_.clear();
  content_index_.clear();
  entries_.clear();
  MarkDirty(0);
  UpdateTops();
  ResizeContents();
  GetVerticalScrollBar()->setValue(0);
  if (history_button_) {
    history_button_->show();
  }
  ConnectHistorySignals();
}

void BaseBubbleListForm::SetSessionId(const std::string& session_id) { session_id_ = session_id; }

void BaseBubbleListForm::SlotRangeChanged(int /*minimum*/, int maximum) {
  if (!keeping_view_) {
    QScrollBar* bar = GetVerticalScrollBar();
    if (!at_bottom_ && follow_mode_ != kFollowBottom) {
      if (follow_mode_ == kFollowKeepView) {
        bar->setValue(maximum - last_range_maximum_);
      }
    } else {
      bar->setValue(maximum);
    }
  }
  last_range_maximum_ = maximum;
}

void BaseBubbleListForm::SlotValueChanged(int value) {
  at_bottom_ = value == GetVerticalScrollBar()->maximum();
  LayoutLines(false);
}

void BaseBubbleListForm::paintEvent(QPaintEvent* /*event*/) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void BaseBubbleListForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scroll_area_->setFixedWidth(width());
  for (BubbleEntry* entry : live_entries_) {
    if (entry->Row()) {
      entry->widget->setFixedWidth(width());
    }
  }
  LayoutLines(false);
}

bool BaseBubbleListForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == scroll_area_->viewport()) {
      LayoutLines(false);
    } else if (!making_widget_) {
      FollowRowHeight(watched);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void BaseBubbleListForm::FollowRowHeight(const QObject* row) {
  // A content that grows or shrinks after it was made (a picture, a file's state)
  // moves the lines below it.
  const auto found = std::find_if(live_entries_.begin(), live_entries_.end(),
                                  [row](const BubbleEntry* entry) { return entry->widget == row; });
  if (found == live_entries_.end() || (*found)->height == (*found)->widget->height()) {
    return;
  }
  (*found)->height = (*found)->widget->height();
  MarkDirty(IndexOf(*found));
  LayoutLines(false);
}

QWidget* BaseBubbleListForm::CreateTimeLabel(int64_t /*time*/) { return nullptr; }

BubbleEntry* BaseBubbleListForm::InsertEntry(size_t index, std::unique_ptr<BubbleEntry> entry) {
  if (!entry->measured) {
    entry->height = EstimatedRowHeight();
  }
  index = std::min(index, entries_.size());
  BubbleEntry* placed = entry.get();
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  MarkDirty(index);
  return placed;
}

void BaseBubbleListForm::RemoveEntry(BubbleEntry* entry) {
  const size_t position = IndexOf(entry);
  if (position >= entries_.size()) {
    return;
  }
  if (entry->IsMessage()) {
    const std::string msg_id = entry->record->GetMessageId();
    for (auto* index : {&kept_index_, &content_index_}) {
      const auto named = index->find(msg_id);
      if (named != index->end() && named->second == entry) {
        index->erase(named);
      }
    }
  }
  DropWidget(entry);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  MarkDirty(position);
  LayoutLines(false);
}

void BaseBubbleListForm::SetEntryTime(BubbleEntry* entry, int64_t time) {
  entry->time = time;
  entry->record->SetMessageTime(time);
  if (BaseChatBubble* row = entry->Row()) {
    row->SetMessageTime(time);
  }
}

void BaseBubbleListForm::KeepEntry(const std::string& msg_id, BubbleEntry* entry) {
  kept_index_[msg_id] = entry;
}

BubbleEntry* BaseBubbleListForm::FindKeptEntry(const std::string& msg_id) const {
  const auto found = kept_index_.find(msg_id);
  return found == kept_index_.end() ? nullptr : found->second;
}

void BaseBubbleListForm::IndexContent(const std::string& msg_id) {
  if (entry_being_made_) {
    content_index_[msg_id] = entry_being_made_;
  }
}

BubbleEntry* BaseBubbleListForm::FindIndexedEntry(const std::string& msg_id) const {
  const auto found = content_index_.find(msg_id);
  return found == content_index_.end() ? nullptr : found->second;
}

void BaseBubbleListForm::SetHistoryButton(QPushButton* button) {
  history_button_ = button;
  button->setParent(contents_);
  button->move(left_margin_, 0);
  button->show();
  MarkDirty(0);
  LayoutLines(false);
}

void BaseBubbleListForm::SetLineSpacing(int left_margin, int spacing) {
  left_margin_ = left_margin;
  spacing_ = spacing;
  if (history_button_) {
    history_button_->move(left_margin_, 0);
  }
  MarkDirty(0);
  LayoutLines(false);
}

BaseChatBubble* BaseBubbleListForm::CreateRowFor(const BaseBubbleInfo& record) {
  switch (record.GetDirection()) {
    case kBubbleCentred:
      return CreateMiddleBubble();
    case kBubbleOwn:
      return CreateRightBubble(record.GetSessionId(), record.GetSenderAccid());
    default:
      return CreateLeftBubble(record.GetSessionId(), record.GetSenderAccid());
  }
}

BaseBubbleForm* BaseBubbleListForm::CreateContentFor(const BaseBubbleInfo& record) {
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

bool BaseBubbleListForm::MakeWidget(BubbleEntry* entry) {
  if (!entry->IsMessage()) {
    QWidget* label = CreateTimeLabel(entry->time);
    if (label) {
      label->setParent(contents_);
      label->show();
      entry->widget = label;
      live_entries_.push_back(entry);
    }
    return false;
  }
  BaseChatBubble* row = CreateRowFor(*entry->record);
  if (!row) {
    const bool changed = entry->height != 0;
    entry->no_row = true;
    entry->height = 0;
    entry->measured = true;
    return changed;
  }
  row->SetMessageTime(entry->time);
  row->setFixedWidth(width());
  making_widget_ = true;
  entry_being_made_ = entry;
  BaseBubbleForm* content = CreateContentFor(*entry->record);
  entry_being_made_ = nullptr;
  row->setParent(contents_);
  row->installEventFilter(this);
  if (content) {
    // The row owns its content from here, whatever its layout does.
    content->setParent(row);
    row->SetBubbleForm(content);
    entry->content = content;
  }
  entry->widget = row;
  live_entries_.push_back(entry);
  row->show();
  making_widget_ = false;
  const int height = row->height();
  if (!entry->measured) {
    measured_sum_ += height;
    ++measured_count_;
  }
  const bool changed = height != entry->height;
  entry->height = height;
  entry->measured = true;
  return changed;
}

void BaseBubbleListForm::DropWidget(BubbleEntry* entry) {
  if (!entry->widget) {
    return;
  }
  delete entry->widget.data();
  live_entries_.erase(std::remove(live_entries_.begin(), live_entries_.end(), entry),
                      live_entries_.end());
}

void BaseBubbleListForm::LayoutLines(bool messages_added) {
  if (laying_out_ || !scroll_area_) {
    return;
  }
  laying_out_ = true;
  QScrollBar* bar = GetVerticalScrollBar();
  const ViewAnchor before = CaptureAnchor();
  UpdateTops();
  if (messages_added) {
    ResizeContents();
  } else {
    ResizeKeepingView(before);
  }
  for (int round = 0; round < kMaxLayoutRounds; ++round) {
    const int value = bar->value();
    const ViewAnchor anchor = CaptureAnchor();
    const bool corrected = MakeWidgetsInView();
    DropWidgetsFarAway();
    if (corrected) {
      UpdateTops();
      ResizeKeepingView(anchor);
    }
    if (!corrected && bar->value() == value) {
      break;
    }
  }
  PlaceWidgets();
  laying_out_ = false;
}

BaseBubbleListForm::ViewAnchor BaseBubbleListForm::CaptureAnchor() const {
  // The first line in view that the user has already seen; rows made now, above
  // or below it, must not move it.
  const int value = GetVerticalScrollBar()->value();
  const size_t first = FirstEntryBelow(value);
  for (size_t i = first; i < entries_.size() && entries_[i]->top < value + ViewHeight(); ++i) {
    if (entries_[i]->widget) {
      return {entries_[i].get(), value - entries_[i]->top};
    }
  }
  if (first >= entries_.size()) {
    return {};
  }
  return {entries_[first].get(), value - entries_[first]->top};
}

void BaseBubbleListForm::ResizeKeepingView(const ViewAnchor& anchor) {
  const bool stick_to_bottom = at_bottom_;
  keeping_view_ = true;
  ResizeContents();
  keeping_view_ = false;
  QScrollBar* bar = GetVerticalScrollBar();
  if (stick_to_bottom) {
    bar->setValue(bar->maximum());
  } else if (anchor.entry) {
    bar->setValue(anchor.entry->top + anchor.offset);
  }
}

bool BaseBubbleListForm::MakeWidgetsInView() {
  const int view = ViewHeight();
  const int value = GetVerticalScrollBar()->value();
  const int to = value + view + view / 2;
  bool corrected = false;
  for (size_t i = FirstEntryBelow(value - view / 2); i < entries_.size() && entries_[i]->top < to;
       ++i) {
    BubbleEntry* entry = entries_[i].get();
    if (!entry->widget && !entry->no_row && MakeWidget(entry)) {
      MarkDirty(i);
      corrected = true;
    }
  }
  return corrected;
}

void BaseBubbleListForm::DropWidgetsFarAway() {
  const int view = ViewHeight();
  const int value = GetVerticalScrollBar()->value();
  const int keep_from = value - 2 * view;
  const int keep_to = value + 3 * view;
  std::vector<BubbleEntry*> far;
  for (BubbleEntry* entry : live_entries_) {
    if (entry->top + entry->height < keep_from || entry->top > keep_to) {
      far.push_back(entry);
    }
  }
  for (BubbleEntry* entry : far) {
    DropWidget(entry);
  }
}

void BaseBubbleListForm::PlaceWidgets() {
  for (BubbleEntry* entry : live_entries_) {
    entry->widget->move(left_margin_, entry->top);
  }
}

void BaseBubbleListForm::UpdateTops() {
  int y = HeaderHeight();
  if (dirty_from_ > 0 && dirty_from_ <= entries_.size()) {
    const BubbleEntry* previous = entries_[dirty_from_ - 1].get();
    y = previous->top + previous->height + spacing_;
  }
  for (size_t i = dirty_from_; i < entries_.size(); ++i) {
    entries_[i]->top = y;
    y += entries_[i]->height + spacing_;
  }
  total_height_ = y;
  dirty_from_ = entries_.size();
}

void BaseBubbleListForm::ResizeContents() {
  // A short conversation still fills the view with the list's background.
  contents_->resize(width(), std::max(total_height_, scroll_area_->viewport()->height()));
}

size_t BaseBubbleListForm::FirstEntryBelow(int y) const {
  const auto found = std::partition_point(entries_.begin(), entries_.end(), [y](const auto& entry) {
    return entry->top + entry->height <= y;
  });
  return static_cast<size_t>(found - entries_.begin());
}

int BaseBubbleListForm::HeaderHeight() const {
  return history_button_ ? history_button_->height() + spacing_ : 0;
}

int BaseBubbleListForm::EstimatedRowHeight() const {
  return measured_count_ > 0 ? static_cast<int>(measured_sum_ / measured_count_)
                             : kFirstRowEstimate;
}

int BaseBubbleListForm::ViewHeight() const {
  return std::max(scroll_area_->viewport()->height(), kMinViewHeight);
}

size_t BaseBubbleListForm::IndexOf(const BubbleEntry* entry) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [entry](const auto& owned) { return owned.get() == entry; });
  return static_cast<size_t>(found - entries_.begin());
}

void BaseBubbleListForm::MarkDirty(size_t index) { dirty_from_ = std::min(dirty_from_, index); }
