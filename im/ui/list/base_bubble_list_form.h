#pragma once

#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "im/model/base_bubble_info.h"
#include "im/ui/list/bubble_address_book.h"
#include "im/ui/list/bubble_entry.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/row_factory.h"
#include "ui_kit/windowed_row_list.h"

class AudioBubbleInfo;
class BaseBubbleForm;
class BaseChatBubble;
class CalloutBubbleInfo;
class ErrorBookBubbleInfo;
class FileBubbleInfo;
class ImageBubbleInfo;
class RichTextBubbleInfo;
class SystemBubbleInfo;

// History-button states.
enum BubbleHistoryState : int {
  kHistoryLoading = 0,
  kHistoryMore = 1,
  kHistoryAll = 2,
};

// How a growing scroll range moves a view that is not at the bottom.
enum BubbleFollowMode : int {
  kFollowBottom = 0,
  kFollowKeepView = 1,
};

// The scrolling column of message rows of one conversation, on a windowed row
// list: every message is an entry (kept under its message id unless the list
// shows every copy) and rows are made only near the view. The lists choose the
// rows and contents and where a new message goes.
class BaseBubbleListForm : public QWidget, public nbase::SupportWeakCallback, private RowFactory {
  Q_OBJECT

public:
  explicit BaseBubbleListForm(QWidget* parent = nullptr);
  ~BaseBubbleListForm() override;

  // Adds each record in order; the records are read, never kept or deleted.
  void AddBubbles(BubbleList bubbles);
  void AddBubble(const BaseBubbleInfo& record);
  // result 0 sent, 1 failed, 2 refused (no longer in the team); time is the
  // service's message time, -1 on failure.
  void UpdateMessageStatus(const std::string& msg_id, int result, int64_t time);
  void SetHistoryState(int state);
  void ClearBubbles();
  // Keeps the newest `count` messages and the time labels among them, dropping
  // the rest with their rows; the time of the oldest kept message when any was
  // dropped.
  std::optional<int64_t> KeepNewest(size_t count);
  void SetSessionId(const std::string& session_id);
  const std::string& GetSessionId() const { return session_id_; }

  int GetHistoryState() const { return history_state_; }
  // Entries of the model: messages and time labels.
  int GetEntryCount() const { return static_cast<int>(rows_->EntryCount()); }
  QScrollBar* GetVerticalScrollBar() const { return rows_->verticalScrollBar(); }
  // Whether added lines wait for the next frame to be laid out.
  bool IsLayOutWaiting() const { return rows_->IsLayOutWaiting(); }

public slots:
  void SlotRangeChanged(int minimum, int maximum);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Rows by direction: 0 received, 1 own, 2 centred.
  virtual BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                           const std::string& sender) = 0;
  virtual BaseChatBubble* CreateMiddleBubble() = 0;
  virtual BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                            const std::string& sender) = 0;
  // Places a new message entry into the model and returns it; appends unless
  // the list orders otherwise.
  virtual BubbleEntry* InsertBubble(std::unique_ptr<BubbleEntry> entry, bool live);
  // Stores a kept message's service time.
  virtual void UpdateBubbleTime(const std::string& msg_id, int64_t time);
  // Contents by kind; a kind the list does not show gets none (null).
  virtual BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info);
  virtual BaseBubbleForm* CreateImageContent(const ImageBubbleInfo& info);
  virtual BaseBubbleForm* CreateAudioContent(const AudioBubbleInfo& info);
  virtual BaseBubbleForm* CreateFileContent(const FileBubbleInfo& info);
  virtual BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info);
  virtual BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info);
  virtual BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& info);
  // The widget of a time-label entry; lists without labels never insert one.
  virtual QWidget* CreateTimeLabel(int64_t time);
  // Whose head and name a message's row shows: its sender's.
  virtual std::string RowAccount(const BaseBubbleInfo& record) const;
  // Rows of the entry's kind wait out of view for another entry of their kind
  // (their contents refill); none do unless a list says so.
  virtual bool KeepsRowsOf(const BubbleEntry& entry) const;
  // Shows the time in a kept time label; false makes a new label instead.
  virtual bool RefillTimeLabel(QWidget* label, int64_t time);

  // A list that keeps no ids shows every copy of a message and takes no send
  // results for it.
  void SetKeepsMessageIds(bool keeps) { keeps_message_ids_ = keeps; }
  bool IsNewMessage(const std::string& msg_id) const;
  BubbleEntry* FindBubble(const std::string& msg_id) const;
  void RemoveBubble(const std::string& msg_id);

  // The model, top to bottom.
  size_t EntryCount() const { return rows_->EntryCount(); }
  BubbleEntry* EntryAt(size_t index) const;
  BubbleEntry* InsertEntry(size_t index, std::unique_ptr<BubbleEntry> entry);
  void SetEntryTime(BubbleEntry* entry, int64_t time);

  void SetHistoryButton(QPushButton* button);
  QPushButton* GetHistoryButton() const { return history_button_; }
  void SetFollowMode(int mode) { follow_mode_ = mode; }
  int GetFollowMode() const { return follow_mode_; }
  void SetHistoryStateValue(int state) { history_state_ = state; }
  // A list that keeps only its newest lines (0: all of them).
  void SetMaxEntries(size_t count) { max_entries_ = count; }
  // New lines show at the next frame, so that a flood of them costs one
  // lay-out a frame; otherwise each addition is laid out at once.
  void SetLayOutPerFrame(bool per_frame) { lay_out_per_frame_ = per_frame; }
  // Left margin of every line and the gap between lines.
  void SetLineSpacing(int left_margin, int spacing);

private:
  void BuildUi();
  void AddEntryFor(const BaseBubbleInfo& record);
  void LayOutAdded();
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override;
  int RowKind(const RowListEntry& entry) const override;
  bool RefillRow(RowListEntry& entry, QWidget* row) override;
  BaseChatBubble* CreateRowFor(const BaseBubbleInfo& record);
  BaseBubbleForm* CreateContentFor(const BaseBubbleInfo& record);

  WindowedRowList* rows_ = nullptr;
  QPushButton* history_button_ = nullptr;
  int follow_mode_ = kFollowKeepView;
  int history_state_ = kHistoryMore;
  bool keeps_message_ids_ = true;
  size_t max_entries_ = 0;
  bool lay_out_per_frame_ = false;
  std::string session_id_;
  int last_range_maximum_ = 0;
  // The addresses the lines' records hold; it outlives the lines (rows_ goes first).
  BubbleAddressBook addresses_;
};
