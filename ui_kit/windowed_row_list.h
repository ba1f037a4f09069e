#pragma once

#include <QPointer>
#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui_kit/delay_timer.h"
#include "ui_kit/height_sums.h"
#include "ui_kit/row_key_index.h"
#include "ui_kit/row_factory.h"
#include "ui_kit/row_list_entry.h"

// A scrolling column for long lists. Every line is an entry of an ordered model
// with an estimated, later measured height; row widgets exist only for the
// entries near the view: made within half a screen of it, dropped beyond two
// screens above or three below. While rows are made, measured or removed and
// entries come or go, the rows the user sees stay where they are. Lines that
// arrive faster than the screen refreshes are laid out once per frame
// (LayOutSoon).
class WindowedRowList : public QScrollArea {
  Q_OBJECT

public:
  // The factory must outlive the list's rows.
  explicit WindowedRowList(RowFactory* factory, QWidget* parent = nullptr);
  ~WindowedRowList() override;

  // The model, top to bottom. Changes take effect at the next LayOut.
  size_t EntryCount() const { return entries_.size(); }
  RowListEntry* EntryAt(size_t index) const { return entries_[index].get(); }
  // Puts entry at index (at the end when index is beyond it). A key that names
  // another entry names the new one from now on.
  RowListEntry* Insert(size_t index, std::unique_ptr<RowListEntry> entry);
  RowListEntry* Append(std::unique_ptr<RowListEntry> entry);
  // Appends the entry unless its key already names one (a line listed twice):
  // then the entry is dropped and the answer is null.
  RowListEntry* AppendNew(std::unique_ptr<RowListEntry> entry);
  RowListEntry* Find(const std::string& key) const;
  // Where the entry's line starts in the content; an entry of another list lies at 0.
  int TopOf(const RowListEntry* entry) const;
  // Gives an entry of the list a known height (its row, if any, keeps its own).
  void SetKnownHeight(RowListEntry* entry, int height);
  // Takes the entry and its row out and lays out; null or a stranger changes nothing.
  void Remove(RowListEntry* entry);
  // Takes the first count entries and their rows out (the oldest lines of a
  // list that keeps only so many); the next lay-out shows it.
  void RemoveFirst(size_t count);
  // Removes every entry and shows the top.
  void Clear();

  // Brings the rows in step with the model and the view. With keep_view the
  // lines the user sees stay where they are (or the bottom stays in view, see
  // SetStickToBottom); without it only the scroll range follows the model, and
  // whoever watches the range decides where the view goes.
  void LayOut(bool keep_view = true);
  // LayOut at the next frame: changes that come faster than the screen
  // refreshes are laid out once per frame, so that a flood of lines costs one
  // lay-out a frame and not one a line. The first change after a quiet frame is
  // laid out at once; a waiting lay-out keeps the view when any of its callers
  // asked for that, and a LayOut in between takes its place.
  void LayOutSoon(bool keep_view = true);
  bool IsLayOutWaiting() const { return lay_out_waiting_; }
  // The frame's timer and clock (milliseconds, steady); tests give their own.
  void SetFrameTimer(std::unique_ptr<DelayTimer> timer, std::function<int64_t()> now_ms);
  // Makes the entry's row now, wherever it lies (a row that must show something
  // at once); a later lay-out drops it again when it is far from the view.
  QWidget* EnsureRow(RowListEntry* entry);

  // A widget above the first line (a button, a title); the list owns it. An
  // indented header takes the lines' left margin; another starts at the edge.
  void SetHeader(QWidget* header, bool indented = true);
  // Left margin of every line and the gap between lines.
  void SetLineSpacing(int left_margin, int spacing);
  // A view that is at the bottom stays at the bottom while lines change.
  void SetStickToBottom(bool stick) { stick_to_bottom_ = stick; }
  // Whether the view was at the bottom at the last scroll.
  bool IsAtBottom() const { return at_bottom_; }
  // True while the list itself moves the range to hold the view still.
  bool IsHoldingView() const { return holding_view_; }
  // The entries whose rows exist, in the order their rows were made.
  const std::vector<RowListEntry*>& LiveEntries() const { return live_entries_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Where the view stands: the first line it shows and how far into it.
  struct ViewAnchor {
    RowListEntry* entry = nullptr;
    int offset = 0;
  };

  // Puts the entry in the model at index, its key left to the caller.
  RowListEntry* Place(size_t index, std::unique_ptr<RowListEntry> entry);
  void SlotValueChanged(int value);
  void OnFrame();
  // Makes the row of the entry at index; returns true when its height changed.
  bool MakeRow(RowListEntry* entry, size_t index);
  void DropRow(RowListEntry* entry);
  void ParkRow(QWidget* row);
  // Gives a parked row's widgets their focus back.
  void UnparkRow(QWidget* row);
  // Lays a refilled row's widgets out at once, its nested layouts too.
  void SettleLayouts(QWidget* row);
  // A kept row of the entry's kind refilled with it, or null.
  QWidget* ReuseRow(RowListEntry* entry);
  void FollowRowHeight(const QObject* row);
  ViewAnchor CaptureAnchor() const;
  // Notes where the view stands before the first change since the last lay-out,
  // which holds it there.
  void HoldViewBeforeChange();
  // The held view's line is going: the view holds on to the line next to it.
  void MoveHeldViewOffRange(size_t first, size_t count);
  void ResizeKeepingView(const ViewAnchor& anchor);
  bool MakeRowsInView();
  void DropRowsFarAway();
  void PlaceRows();
  // Numbers the entries from the first one moved since the last time.
  void Renumber();
  void ResizeContents();
  int TopAt(size_t index) const;
  int TotalHeight() const;
  // The entry's height as laid out, with the gap below it.
  void SetHeightAt(size_t index, int height);
  size_t FirstEntryBelow(int y) const;
  int HeaderHeight() const;
  int EstimatedRowHeight() const;
  int ViewHeight() const;
  // The entry's place in the model, or the model's size when it is not there.
  size_t IndexOf(const RowListEntry* entry) const;

  RowFactory* factory_;
  QWidget* contents_ = nullptr;
  QWidget* header_ = nullptr;
  bool header_indented_ = true;
  std::vector<std::unique_ptr<RowListEntry>> entries_;
  // Each entry's height and the gap below it, in model order.
  HeightSums heights_;
  // By the key the entry holds: the entries' keys are not copied.
  RowKeyIndex keys_;
  std::vector<RowListEntry*> live_entries_;
  // Rows that left the view, by kind, parked out of sight, waiting to show another entry.
  std::unordered_map<int, std::vector<QPointer<QWidget>>> spare_rows_;
  // The focus policies parked rows' widgets had, by row.
  std::unordered_map<const QWidget*, std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>>>
      parked_focus_;
  bool stick_to_bottom_ = false;
  bool at_bottom_ = true;
  bool holding_view_ = false;
  bool laying_out_ = false;
  bool making_row_ = false;
  // Entries from this one on may have moved since they were numbered.
  size_t renumber_from_ = 0;
  // The view as it stood before the model changed, until the next lay-out.
  ViewAnchor held_view_;
  int held_value_ = 0;
  bool view_held_ = false;
  int left_margin_ = 0;
  int spacing_ = 0;
  int64_t measured_sum_ = 0;
  int measured_count_ = 0;
  std::unique_ptr<DelayTimer> frame_timer_;
  std::function<int64_t()> frame_clock_;
  // When the last lay-out ended, on the frame clock.
  int64_t last_lay_out_ms_ = 0;
  bool lay_out_waiting_ = false;
  bool waiting_keep_view_ = false;
};
