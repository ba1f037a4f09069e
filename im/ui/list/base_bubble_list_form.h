#pragma once

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "im/ui/list/bubble_entry.h"
#include "platform/nbase/weak_callback.h"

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

// The scrolling column of message rows of one conversation. It keeps every message
// as an entry of an ordered model and makes row widgets only for the entries in
// and near the view, so a long conversation costs what its visible part costs.
// Which rows and contents are made and where an entry goes is left to the lists.
class BaseBubbleListForm : public QWidget, public nbase::SupportWeakCallback {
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
  void SetSessionId(const std::string& session_id);
  const std::string& GetSessionId() const { return session_id_; }

  int GetHistoryState() const { return history_state_; }
  // Entries of the model (messages and time labels) and the row widgets made of them.
  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  int GetLiveRowCount() const;
  QScrollBar* GetVerticalScrollBar() const;

public slots:
  void SlotRangeChanged(int minimum, int maximum);
  void SlotValueChanged(int value);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Rows by direction: 0 received, 1 own, 2 centred.
  virtual BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                           const std::string& sender) = 0;
  virtual BaseChatBubble* CreateMiddleBubble() = 0;
  virtual BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                            const std::string& sender) = 0;
  virtual void KeepBubble(const std::string& msg_id, BubbleEntry* entry) = 0;
  virtual void CreateHistoryButton() = 0;
  virtual void RemoveBubble(const std::string& msg_id) = 0;
  // Places a new message entry into the model; returns where it went.
  virtual BubbleEntry* InsertBubble(std::unique_ptr<BubbleEntry> entry, bool live) = 0;
  virtual bool IsNewMessage(const std::string& msg_id) = 0;
  virtual void UpdateBubbleTime(const std::string& msg_id, int64_t time) = 0;
  virtual void DisconnectHistorySignals() = 0;
  virtual void ConnectHistorySignals() = 0;
  // Contents by kind; a creator may return null (a row without content).
  virtual BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateImageContent(const ImageBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateAudioContent(const AudioBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateFileContent(const FileBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info) = 0;
  virtual BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& info) = 0;
  // The widget of a time-label entry; lists without labels never insert one.
  virtual QWidget* CreateTimeLabel(int64_t time);

  // The model, top to bottom. Inserting or removing keeps every index in step.
  size_t EntryCount() const { return entries_.size(); }
  BubbleEntry* EntryAt(size_t index) const { return entries_[index].get(); }
  BubbleEntry* InsertEntry(size_t index, std::unique_ptr<BubbleEntry> entry);
  void RemoveEntry(BubbleEntry* entry);
  void SetEntryTime(BubbleEntry* entry, int64_t time);

  // The row index: message id -> entry, for lists that show an id once.
  void KeepEntry(const std::string& msg_id, BubbleEntry* entry);
  BubbleEntry* FindKeptEntry(const std::string& msg_id) const;
  // The content index: the entry whose content is being made gets send results
  // and pictures under its message id.
  void IndexContent(const std::string& msg_id);
  BubbleEntry* FindIndexedEntry(const std::string& msg_id) const;

  void SetHistoryButton(QPushButton* button);
  QPushButton* GetHistoryButton() const { return history_button_; }
  void SetFollowMode(int mode) { follow_mode_ = mode; }
  int GetFollowMode() const { return follow_mode_; }
  void SetHistoryStateValue(int state) { history_state_ = state; }
  // Left margin of every line and the gap between lines.
  void SetLineSpacing(int left_margin, int spacing);
  QWidget* GetContentWidget() const { return contents_; }

private:
  void BuildUi();
  void AddEntryFor(const BaseBubbleInfo& record);
  BaseChatBubble* CreateRowFor(const BaseBubbleInfo& record);
  BaseBubbleForm* CreateContentFor(const BaseBubbleInfo& record);
  // Makes the widget of an entry; returns true when its height changed.
  bool MakeWidget(BubbleEntry* entry);
  void DropWidget(BubbleEntry* entry);
  void FollowRowHeight(const QObject* row);
  // Where the view stands: the first line it shows and how far into it.
  struct ViewAnchor {
    BubbleEntry* entry = nullptr;
    int offset = 0;
  };

  // Brings the widgets in step with the model and the view. After messages were
  // added the range follows the scroll-follow rules; otherwise (scrolling, rows
  // made or removed) the view keeps the lines it shows.
  void LayoutLines(bool messages_added);
  ViewAnchor CaptureAnchor() const;
  void ResizeKeepingView(const ViewAnchor& anchor);
  bool MakeWidgetsInView();
  void DropWidgetsFarAway();
  void PlaceWidgets();
  void UpdateTops();
  void ResizeContents();
  size_t FirstEntryBelow(int y) const;
  int HeaderHeight() const;
  int EstimatedRowHeight() const;
  int ViewHeight() const;
  // The entry's place in the model, or the model's size when it is not there.
  size_t IndexOf(const BubbleEntry* entry) const;
  void MarkDirty(size_t index);

  QScrollArea* scroll_area_ = nullptr;
  QWidget* contents_ = nullptr;
  QPushButton* history_button_ = nullptr;
  int follow_mode_ = kFollowKeepView;
  int history_state_ = kHistoryMore;
  std::vector<std::unique_ptr<BubbleEntry>> entries_;
  std::map<std::string, BubbleEntry*> kept_index_;
  std::map<std::string, BubbleEntry*> content_index_;
  std::vector<BubbleEntry*> live_entries_;
  BubbleEntry* entry_being_made_ = nullptr;
  std::string session_id_;
  bool at_bottom_ = true;
  int last_range_maximum_ = 0;
  // Set while the height of made rows is corrected: the view keeps its lines.
  bool keeping_view_ = false;
  bool laying_out_ = false;
  bool making_widget_ = false;
  size_t dirty_from_ = 0;
  int total_height_ = 0;
  int left_margin_ = 10;
  int spacing_ = 0;
  int64_t measured_sum_ = 0;
  int measured_count_ = 0;
};
