#include "ui_kit/windowed_row_list.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Lines stand a row's height apart until made; before any row was measured this
// is the guess.
constexpr int kFirstRowEstimate = 60;
// A hidden list still makes the rows of a short view, so that it shows at once.
constexpr int kMinViewHeight = 100;
// Rows made or corrected in one pass may pull further rows into the view.
constexpr int kMaxLayoutRounds = 4;
// Rows kept per kind: more than one scroll step replaces.
constexpr size_t kMaxSpareRows = 40;
// How far above the content kept rows wait: far enough that one growing there
// (a picture arriving) never reaches the first line.
constexpr int kParkedRowDepth = 1 << 20;
// One frame of a 60 Hz screen.
constexpr int kFrameMs = 16;

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

WindowedRowList::WindowedRowList(RowFactory* factory, QWidget* parent)
    : QScrollArea(parent), factory_(factory) {
  SetFrameTimer(std::make_unique<QtDelayTimer>(), SteadyMs);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  // The lines are placed by hand; the content widget is as tall as the model.
  setWidgetResizable(false);
  contents_ = new QWidget();
  // The contents grow as lines arrive below the view: a resize then paints only the
  // area it adds, not the lines in view.
  contents_->setAttribute(Qt::WA_StaticContents);
  // Empty until lines arrive, so no scroll range comes and goes before then.
  contents_->resize(0, 0);
  setWidget(contents_);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WindowedRowList::SlotValueChanged);
}

WindowedRowList::~WindowedRowList() {
  // What is left of the list is going: no scroll may reach the factory any more.
  verticalScrollBar()->disconnect(this);
}

RowListEntry* WindowedRowList::Insert(size_t index, std::unique_ptr<RowListEntry> entry) {
  if (entry->IsFindable()) {
    // The name is the new entry's own: the one it named may go before it.
    keys_.Put(entry.get());
  }
  return Place(index, std::move(entry));
}

RowListEntry* WindowedRowList::AppendNew(std::unique_ptr<RowListEntry> entry) {
  if (entry->IsFindable() && !keys_.PutNew(entry.get())) {
    return nullptr;
  }
  return Place(entries_.size(), std::move(entry));
}

RowListEntry* WindowedRowList::Place(size_t index, std::unique_ptr<RowListEntry> entry) {
  HoldViewBeforeChange();
  index = std::min(index, entries_.size());
  if (!entry->measured_) {
    entry->height_ = EstimatedRowHeight();
  }
  RowListEntry* placed = entry.get();
  placed->index_ = index;
  if (index < entries_.size()) {
    renumber_from_ = std::min(renumber_from_, index);
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  heights_.Insert(index, placed->height_ + spacing_);
  return placed;
}

RowListEntry* WindowedRowList::Append(std::unique_ptr<RowListEntry> entry) {
  return Insert(entries_.size(), std::move(entry));
}

RowListEntry* WindowedRowList::Find(const std::string& key) const { return keys_.Find(key); }

int WindowedRowList::TopOf(const RowListEntry* entry) const {
  const size_t index = IndexOf(entry);
  return index < entries_.size() ? TopAt(index) : 0;
}

void WindowedRowList::SetKnownHeight(RowListEntry* entry, int height) {
  const size_t index = IndexOf(entry);
  if (index >= entries_.size()) {
    return;
  }
  HoldViewBeforeChange();
  entry->height_ = height;
  entry->measured_ = true;
  SetHeightAt(index, height);
}

void WindowedRowList::Remove(RowListEntry* entry) {
  const size_t position = IndexOf(entry);
  if (position >= entries_.size()) {
    return;
  }
  HoldViewBeforeChange();
  MoveHeldViewOffRange(position, 1);
  keys_.Erase(entry);
  DropRow(entry);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  heights_.Erase(position, 1);
  renumber_from_ = std::min(renumber_from_, position);
  LayOut();
}

void WindowedRowList::RemoveFirst(size_t count) {
  count = std::min(count, entries_.size());
  if (count == 0) {
    return;
  }
  HoldViewBeforeChange();
  MoveHeldViewOffRange(0, count);
  for (size_t i = 0; i < count; ++i) {
    RowListEntry* entry = entries_[i].get();
    keys_.Erase(entry);
    DropRow(entry);
  }
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count));
  heights_.Erase(0, count);
  renumber_from_ = 0;
}

void WindowedRowList::Clear() {
  for (RowListEntry* entry : live_entries_) {
    delete entry->row_.data();
  }
  for (auto& kind : spare_rows_) {
    qDeleteAll(kind.second);
  }
  spare_rows_.clear();
  parked_focus_.clear();
  live_entries_.clear();
  keys_.Clear();
  entries_.clear();
  heights_.Clear();
  renumber_from_ = 0;
  view_held_ = false;
  held_view_ = {};
  ResizeContents();
  verticalScrollBar()->setValue(0);
}

QWidget* WindowedRowList::EnsureRow(RowListEntry* entry) {
  if (!entry) {
    return nullptr;
  }
  const size_t index = IndexOf(entry);
  if (!entry->row_ && !entry->no_row_ && index < entries_.size()) {
    HoldViewBeforeChange();
    MakeRow(entry, index);
  }
  return entry->Row();
}

void WindowedRowList::SetHeader(QWidget* header, bool indented) {
  header_ = header;
  header_indented_ = indented;
  header->setParent(contents_);
  header->move(indented ? left_margin_ : 0, 0);
  header->show();
  LayOut();
}

void WindowedRowList::SetLineSpacing(int left_margin, int spacing) {
  left_margin_ = left_margin;
  spacing_ = spacing;
  if (header_ && header_indented_) {
    header_->move(left_margin_, 0);
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    heights_.Set(i, entries_[i]->height_ + spacing_);
  }
  LayOut();
}

void WindowedRowList::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  LayOut();
}

bool WindowedRowList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched != contents_ && !making_row_) {
    FollowRowHeight(watched);
  }
  return QScrollArea::eventFilter(watched, event);
}

void WindowedRowList::SlotValueChanged(int value) {
  at_bottom_ = value == verticalScrollBar()->maximum();
  LayOut();
}

void WindowedRowList::FollowRowHeight(const QObject* row) {
  // A row that grows or shrinks after it was made (a picture, a file's state)
  // moves the lines below it.
  const auto found = std::find_if(live_entries_.begin(), live_entries_.end(),
                                  [row](const RowListEntry* entry) { return entry->row_ == row; });
  if (found == live_entries_.end() || (*found)->height_ == (*found)->row_->height()) {
    return;
  }
  const size_t index = IndexOf(*found);
  if (index >= entries_.size()) {
    return;
  }
  HoldViewBeforeChange();
  (*found)->height_ = (*found)->row_->height();
  SetHeightAt(index, (*found)->height_);
  LayOut();
}

bool WindowedRowList::MakeRow(RowListEntry* entry, size_t index) {
  making_row_ = true;
  QWidget* row = ReuseRow(entry);
  const bool made = row == nullptr;
  if (made) {
    row = factory_->MakeRow(*entry, contents_);
  }
  if (!row) {
    making_row_ = false;
    const bool changed = entry->height_ != 0;
    entry->no_row_ = true;
    entry->height_ = 0;
    entry->measured_ = true;
    SetHeightAt(index, 0);
    return changed;
  }
  if (made) {
    if (row->parentWidget() != contents_) {
      row->setParent(contents_);
    }
    row->installEventFilter(this);
  } else {
    SettleLayouts(row);
  }
  entry->row_ = row;
  live_entries_.push_back(entry);
  row->show();
  making_row_ = false;
  const int height = row->height();
  if (!entry->measured_) {
    measured_sum_ += height;
    ++measured_count_;
  }
  const bool changed = height != entry->height_;
  entry->height_ = height;
  entry->measured_ = true;
  SetHeightAt(index, height);
  return changed;
}

void WindowedRowList::SettleLayouts(QWidget* row) {
  // A parked row is still shown, so what its refill changed would be laid out
  // only in the event loop, after the screen was painted, and paint the row
  // again; and its height is needed now, as a row shown anew has it. Inner
  // widgets first: what they settle may ask their parents again.
  QList<QWidget*> widgets = row->findChildren<QWidget*>();
  widgets.prepend(row);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
  }
  if (QLayout* layout = row->layout()) {
    layout->activate();
  }
}

void WindowedRowList::DropRow(RowListEntry* entry) {
  if (!entry->row_) {
    return;
  }
  const int kind = factory_->RowKind(*entry);
  std::vector<QPointer<QWidget>>* spares = kind >= 0 ? &spare_rows_[kind] : nullptr;
  if (spares && spares->size() < kMaxSpareRows) {
    ParkRow(entry->row_);
    spares->push_back(entry->row_);
    entry->row_ = nullptr;
  } else {
    delete entry->row_.data();
  }
  live_entries_.erase(std::remove(live_entries_.begin(), live_entries_.end(), entry),
                      live_entries_.end());
}

void WindowedRowList::ParkRow(QWidget* row) {
  // A kept row stays shown above the content's top edge, where nothing of it is
  // painted: hiding and showing its whole subtree again (show events,
  // accessibility notices, a relayout) cost more than refilling it. Its widgets
  // take no focus meanwhile, so Tab and assistive tools pass it by; disabling
  // the subtree instead cost a scrolled screen more than twice as much.
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && row->isAncestorOf(focused)) {
    focused->clearFocus();
  }
  std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>>& taken = parked_focus_[row];
  taken.clear();
  QList<QWidget*> widgets = row->findChildren<QWidget*>();
  widgets.append(row);
  for (QWidget* widget : widgets) {
    if (widget->focusPolicy() != Qt::NoFocus) {
      taken.emplace_back(widget, widget->focusPolicy());
      widget->setFocusPolicy(Qt::NoFocus);
    }
  }
  row->move(left_margin_, -kParkedRowDepth);
}

void WindowedRowList::UnparkRow(QWidget* row) {
  const auto taken = parked_focus_.find(row);
  if (taken == parked_focus_.end()) {
    return;
  }
  for (const auto& [widget, policy] : taken->second) {
    if (widget) {
      widget->setFocusPolicy(policy);
    }
  }
  parked_focus_.erase(taken);
}

QWidget* WindowedRowList::ReuseRow(RowListEntry* entry) {
  const int kind = factory_->RowKind(*entry);
  const auto spares = spare_rows_.find(kind);
  if (kind < 0 || spares == spare_rows_.end()) {
    return nullptr;
  }
  while (!spares->second.empty()) {
    QPointer<QWidget> row = spares->second.back();
    spares->second.pop_back();
    if (!row) {
      continue;
    }
    UnparkRow(row);
    if (factory_->RefillRow(*entry, row)) {
      return row;
    }
    delete row.data();
  }
  return nullptr;
}

void WindowedRowList::SetFrameTimer(std::unique_ptr<DelayTimer> timer,
                                    std::function<int64_t()> now_ms) {
  frame_timer_ = std::move(timer);
  frame_clock_ = std::move(now_ms);
  frame_timer_->SetTimeout([this] { OnFrame(); });
  // The last lay-out's time was read from the old clock.
  last_lay_out_ms_ = std::numeric_limits<int64_t>::min() / 2;
  if (lay_out_waiting_) {
    frame_timer_->Start(kFrameMs);
  }
}

void WindowedRowList::LayOutSoon(bool keep_view) {
  if (lay_out_waiting_) {
    waiting_keep_view_ = waiting_keep_view_ || keep_view;
    return;
  }
  const int64_t since = frame_clock_() - last_lay_out_ms_;
  if (since >= kFrameMs) {
    LayOut(keep_view);
    return;
  }
  lay_out_waiting_ = true;
  waiting_keep_view_ = keep_view;
  frame_timer_->Start(static_cast<int>(kFrameMs - since));
}

void WindowedRowList::OnFrame() {
  frame_timer_->Stop();
  if (lay_out_waiting_) {
    LayOut(waiting_keep_view_);
  }
}

void WindowedRowList::LayOut(bool keep_view) {
  if (laying_out_) {
    return;
  }
  laying_out_ = true;
  lay_out_waiting_ = false;
  frame_timer_->Stop();
  QScrollBar* bar = verticalScrollBar();
  // A view scrolled since it was held stays as far from the held line.
  const ViewAnchor before =
      view_held_ && held_view_.entry
          ? ViewAnchor{held_view_.entry, held_view_.offset + bar->value() - held_value_}
          : CaptureAnchor();
  view_held_ = false;
  held_view_ = {};
  Renumber();
  if (keep_view) {
    ResizeKeepingView(before);
  } else {
    ResizeContents();
  }
  for (int round = 0; round < kMaxLayoutRounds; ++round) {
    const int value = bar->value();
    const ViewAnchor anchor = CaptureAnchor();
    const bool corrected = MakeRowsInView();
    DropRowsFarAway();
    if (corrected) {
      ResizeKeepingView(anchor);
    }
    if (!corrected && bar->value() == value) {
      break;
    }
  }
  PlaceRows();
  last_lay_out_ms_ = frame_clock_();
  laying_out_ = false;
}

WindowedRowList::ViewAnchor WindowedRowList::CaptureAnchor() const {
  // The first line in view that the user has already seen; rows made now, above
  // or below it, must not move it.
  const int value = verticalScrollBar()->value();
  const size_t first = FirstEntryBelow(value);
  if (first >= entries_.size()) {
    return {};
  }
  const int first_top = TopAt(first);
  int top = first_top;
  for (size_t i = first; i < entries_.size() && top < value + ViewHeight(); ++i) {
    if (entries_[i]->row_) {
      return {entries_[i].get(), value - top};
    }
    top += heights_.At(i);
  }
  return {entries_[first].get(), value - first_top};
}

void WindowedRowList::HoldViewBeforeChange() {
  if (view_held_ || laying_out_) {
    return;
  }
  held_view_ = CaptureAnchor();
  held_value_ = verticalScrollBar()->value();
  view_held_ = true;
}

void WindowedRowList::MoveHeldViewOffRange(size_t first, size_t count) {
  if (!view_held_ || !held_view_.entry) {
    return;
  }
  const size_t held = IndexOf(held_view_.entry);
  if (held < first || held >= first + count) {
    return;
  }
  // The line after the range keeps its place on the screen, else the one before it.
  const size_t end = first + count;
  if (end >= entries_.size() && first == 0) {
    held_view_ = {};
    return;
  }
  const size_t kept = end < entries_.size() ? end : first - 1;
  held_view_ = {entries_[kept].get(), held_view_.offset + TopAt(held) - TopAt(kept)};
}

void WindowedRowList::ResizeKeepingView(const ViewAnchor& anchor) {
  const bool to_bottom = stick_to_bottom_ && at_bottom_;
  holding_view_ = true;
  ResizeContents();
  holding_view_ = false;
  QScrollBar* bar = verticalScrollBar();
  if (to_bottom) {
    bar->setValue(bar->maximum());
  } else if (anchor.entry) {
    bar->setValue(TopOf(anchor.entry) + anchor.offset);
  }
}

bool WindowedRowList::MakeRowsInView() {
  const int view = ViewHeight();
  const int value = verticalScrollBar()->value();
  const int to = value + view + view / 2;
  bool corrected = false;
  size_t i = FirstEntryBelow(value - view / 2);
  // The pass goes by the tops it started with; the next round takes the measured ones.
  for (int top = i < entries_.size() ? TopAt(i) : 0; i < entries_.size() && top < to; ++i) {
    top += heights_.At(i);
    RowListEntry* entry = entries_[i].get();
    if (!entry->row_ && !entry->no_row_ && MakeRow(entry, i)) {
      corrected = true;
    }
  }
  return corrected;
}

void WindowedRowList::DropRowsFarAway() {
  const int view = ViewHeight();
  const int value = verticalScrollBar()->value();
  const int keep_from = value - 2 * view;
  const int keep_to = value + 3 * view;
  std::vector<RowListEntry*> far;
  for (RowListEntry* entry : live_entries_) {
    const int top = TopOf(entry);
    if (top + entry->height_ < keep_from || top > keep_to) {
      far.push_back(entry);
    }
  }
  for (RowListEntry* entry : far) {
    DropRow(entry);
  }
}

void WindowedRowList::PlaceRows() {
  for (RowListEntry* entry : live_entries_) {
    entry->row_->move(left_margin_, TopOf(entry));
  }
}

void WindowedRowList::Renumber() {
  for (size_t i = renumber_from_; i < entries_.size(); ++i) {
    entries_[i]->index_ = i;
  }
  renumber_from_ = entries_.size();
}

void WindowedRowList::ResizeContents() {
  // A short list still fills the view with the list's background.
  contents_->resize(viewport()->width(), std::max(TotalHeight(), viewport()->height()));
}

int WindowedRowList::TopAt(size_t index) const {
  return HeaderHeight() + heights_.SumBefore(index);
}

int WindowedRowList::TotalHeight() const { return TopAt(entries_.size()); }

void WindowedRowList::SetHeightAt(size_t index, int height) {
  heights_.Set(index, height + spacing_);
}

size_t WindowedRowList::FirstEntryBelow(int y) const {
  // A line ends above y when the lines through it, gaps included, end at most a
  // gap below y.
  return heights_.CountWithin(y - HeaderHeight() + spacing_);
}

int WindowedRowList::HeaderHeight() const { return header_ ? header_->height() + spacing_ : 0; }

int WindowedRowList::EstimatedRowHeight() const {
  return measured_count_ > 0 ? static_cast<int>(measured_sum_ / measured_count_)
                             : kFirstRowEstimate;
}

int WindowedRowList::ViewHeight() const { return std::max(viewport()->height(), kMinViewHeight); }

size_t WindowedRowList::IndexOf(const RowListEntry* entry) const {
  if (entry != nullptr && entry->index_ < entries_.size() &&
      entries_[entry->index_].get() == entry) {
    return entry->index_;
  }
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [entry](const auto& owned) { return owned.get() == entry; });
  return static_cast<size_t>(found - entries_.begin());
}
