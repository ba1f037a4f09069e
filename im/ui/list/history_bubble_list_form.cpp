/*
 * Keeps a conversation in time order, puts time labels between distant messages and loads history
 * and pictures on request. A new entry gets its position in InsertBubble, which adds the labels
 * around it before placing it. A picture's state lives in the list entry and not in its widget,
 * because the widget can be made again while the entry stays. Answers from services come back
 * through weak callbacks, and a picture is then looked up by message id.
 */
#include "im/ui/list/history_bubble_list_form.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

#include "foundation/string_util.h"
#include "im/model/image_bubble_info.h"
#include "im/service/manager/session_util.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/bubble/contents/audio_bubble_form.h"
#include "im/ui/bubble/contents/callout_bubble_form.h"
#include "im/ui/bubble/contents/file_bubble_form.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/bubble/contents/rich_text_bubble_form.h"
#include "im/ui/bubble/contents/system_bubble_form.h"
#include "im/model/bubble_record_kinds.h"

namespace {

constexpr int kLabelWidth = 480;
constexpr int kHistoryBubbleListFormButtonWidth = 480;
constexpr int kButtonHeight = 30;

}  // namespace

HistoryBubbleListForm::HistoryBubbleListForm(const std::string& session_id, int width,
                                             int session_type, int label_height)
    : session_type_(session_type), label_height_(label_height) {
  // Qt must know the type by this name to carry std::string arguments through a queued signal,
  // which is how SignalDownLoadImageSuccess travels when it is emitted from another thread.
  qRegisterMetaType<std::string>("std::string");
  SetSessionId(session_id);
  setFixedWidth(width);
  // The button has to exist before its clicked signal is connected below.
  CreateHistoryButton();
  connect(GetVerticalScrollBar(), &QScrollBar::valueChanged, this,
          &HistoryBubbleListForm::SlotScrollListValueChanged);
  connect(GetHistoryButton(), &QPushButton::clicked, this,
          &HistoryBubbleListForm::SlotClickedButtonHistory);
  connect(this, &HistoryBubbleListForm::SignalDownLoadImageSuccess, this,
          &HistoryBubbleListForm::SlotDownLoadImageSuccess);
}

void HistoryBubbleListForm::SlotScrollListValueChanged(int value) {
  // An emptied list comes to the top by itself; that asks for nothing.
  if (value == GetVerticalScrollBar()->minimum() && EntryCount() > 0) {
    SlotClickedButtonHistory();
  }
}

void HistoryBubbleListForm::SlotClickedButtonHistory() {
  // Reaching the top and clicking the button both end here, so this check stops a second query
  // while one runs and further ones once the whole history is loaded.
  if (GetHistoryState() == kHistoryLoading || GetHistoryState() == kHistoryAll) {
    return;
  }
  // Set before the query goes out, so that a scroll event arriving meanwhile already returns at
  // the check above.
  SetHistoryStateValue(kHistoryLoading);
  if (services_.query_history) {
    services_.query_history(GetSessionId(), session_type_, kHistoryPageSize);
  }
  SetFollowMode(kFollowKeepView);
}

void HistoryBubbleListForm::SlotDownLoadImageSuccess(std::string local_path, std::string msg_id) {
  // The entry may have gone while the picture was on its way; the result is then dropped.
  BubbleEntry* entry = FindBubble(msg_id);
  if (!entry) {
    return;
  }
  // The result is stored even when no widget shows the message. Content() may then be null, the
  // cast passes null on and ShowArrivedPicture does nothing; ShowPictureOf uses the stored path
  // when the content is made again.
  BubbleEntry::Picture& picture = entry->PictureState();
  picture.arrived = true;
  picture.path = local_path;
  ShowArrivedPicture(entry, qobject_cast<ImageBubbleForm*>(entry->Content()));
}

void HistoryBubbleListForm::CreateHistoryButton() {
  auto* button = new QPushButton(QObject::tr("CHAT_FORM_BTN_HISTORY_1_"), this);
  button->setEnabled(true);
  button->setFixedSize(kHistoryBubbleListFormButtonWidth, kButtonHeight);
  button->setObjectName("btn_message_text_1");
  button->setStyle(style());
  button->setCursor(Qt::PointingHandCursor);
  SetHistoryButton(button);
}

// Places an entry together with the time labels it needs. If the list holds one message of 10:20
// and an older one of 10:10 comes, its position is 0: a 10:20 label goes in at 0, then the message
// at 0, which gives message 10:10, label 10:20, message 10:20. A message of 10:30 added at the end
// gets its own 10:30 label first.
BubbleEntry* HistoryBubbleListForm::InsertBubble(std::unique_ptr<BubbleEntry> entry, bool live) {
  const int64_t time = entry->time;
  const size_t count = EntryCount();
  // A live message goes to the end whatever its time says, so a sender's slow clock cannot move it
  // up among older rows.
  size_t position = live ? count : FindTimePosition(time);
  if (position > 0) {
    const BubbleEntry* previous = EntryAt(position - 1);
    if (previous->IsMessage() && nim_comp::IsTimeGapOverFiveMinutes(previous->time, time)) {
      InsertTimeLabel(position, time);
      // The label now holds the old position, so the message has to go one further to stand below
      // it.
      ++position;
    }
  }
  // The count is read again because the label above may have made the list longer.
  if (position < EntryCount()) {
    const BubbleEntry* next = EntryAt(position);
    if (next->IsMessage() && nim_comp::IsTimeGapOverFiveMinutes(time, next->time)) {
      // This label belongs to the following message. The new entry goes in at the same position
      // afterwards and pushes the label down, right above that message.
      InsertTimeLabel(position, next->time);
    }
  }
  latest_time_ = std::max(latest_time_, time);
  BubbleEntry* placed = InsertEntry(position, std::move(entry));
  // Only a message right after the last row may pull the view down.
  if (position == count && services_.check_muted) {
    // The answer may come after the list is gone; the weak callback then does nothing instead of
    // using a dead object.
    services_.check_muted(GetSessionId(),
                          ToWeakCallback([this](const std::string& accid, bool muted) {
                            FollowNewMessage(accid, muted);
                          }));
  }
  return placed;
}

void HistoryBubbleListForm::UpdateBubbleTime(const std::string& msg_id, int64_t time) {
  if (FindBubble(msg_id)) {
    BaseBubbleListForm::UpdateBubbleTime(msg_id, time);
    // The new time must not exceed latest_time_, or FindTimePosition would put later messages at
    // the end without looking.
    latest_time_ = std::max(latest_time_, time);
  }
}

QWidget* HistoryBubbleListForm::CreateTimeLabel(int64_t time) {
  auto* label = new QLabel(this);
  label->setObjectName("lb_text_102");
  label->setFixedSize(kLabelWidth, label_height_);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  RefillTimeLabel(label, time);
  return label;
}

bool HistoryBubbleListForm::KeepsRowsOf(const BubbleEntry& entry) const {
  // Texts, call records, system lines and time labels fill most of a long talk,
  // and making their rows is what scrolling it cost.
  if (!entry.IsMessage()) {
    return true;
  }
  const int kind = entry.record.GetKind();
  return kind == kBubbleText || kind == kBubbleCallout || kind == kBubbleSystem;
}

bool HistoryBubbleListForm::RefillTimeLabel(QWidget* label, int64_t time) {
  // The cast relies on CreateTimeLabel making a QLabel. A subclass that makes another widget there
  // has to override this method too.
  static_cast<QLabel*>(label)->setText(
      QString::fromStdU16String(nim_comp::FormatMessageTime(time, false)));
  return true;
}

BaseBubbleForm* HistoryBubbleListForm::CreateRichTextContent(const RichTextBubbleInfo& info) {
  return new RichTextBubbleForm(info, this);
}

BaseBubbleForm* HistoryBubbleListForm::CreateImageContent(const ImageBubbleInfo& info) {
  auto* content = new ImageBubbleForm(info, this);
  // The record is captured by value because the reference given here need not live until the
  // retry. The content is the signal's sender, so the raw pointer is valid whenever this runs.
  connect(content, &ImageBubbleForm::SignalRetry, this, [this, content, info] {
    if (BubbleEntry* entry = FindBubble(info.GetMessageId())) {
      // Clears both the arrived and the requested flag; otherwise ShowPictureOf would take the
      // picture as handled and not fetch it again.
      entry->PictureState() = BubbleEntry::Picture();
    }
    ShowPictureOf(content, info);
  });
  return ShowPictureOf(content, info);
}

BaseBubbleForm* HistoryBubbleListForm::CreateAudioContent(const AudioBubbleInfo& info) {
  return new AudioBubbleForm(info, this);
}

BaseBubbleForm* HistoryBubbleListForm::CreateFileContent(const FileBubbleInfo& info) {
  // The row takes it when it gets the content.
  return new FileBubbleForm(info);
}

BaseBubbleForm* HistoryBubbleListForm::CreateCalloutContent(const CalloutBubbleInfo& info) {
  return new CalloutBubbleForm(info, this);
}

BaseBubbleForm* HistoryBubbleListForm::CreateSystemContent(const SystemBubbleInfo& info) {
  return new SystemBubbleForm(info, this);
}

BaseBubbleForm* HistoryBubbleListForm::ShowPictureOf(ImageBubbleForm* content,
                                                     const ImageBubbleInfo& info) {
  const std::string msg_id = info.GetMessageId();
  // The entry stays null when the record has neither URL nor local path, or when its message is
  // not in the list. The content is then returned without a picture.
  BubbleEntry* entry =
      info.url.empty() && info.GetImagePath().empty() ? nullptr : FindBubble(msg_id);
  if (!entry) {
    return content;
  }
  BubbleEntry::Picture& picture = entry->PictureState();
  if (picture.arrived || picture.requested) {
    // Made again after scrolling away: the picture came (or is coming) already.
  } else if (!info.url.empty() && services_.fetch_picture) {
    // Marked on the entry, so a content made again during the download waits for the same answer
    // and starts no second one.
    picture.requested = true;
    services_.fetch_picture(info.url, services_.picture_folder(GetSessionId()),
                            ToWeakCallback([this, msg_id](const std::string& path) {
                              // Going through the signal lets Qt deliver the path in the list's
                              // own thread, whichever thread the answer comes in. The id is
                              // carried instead of the entry, which may be gone by then.
                              emit SignalDownLoadImageSuccess(path, msg_id);
                            }));
  } else if (info.url.empty()) {
    picture.arrived = true;
    picture.path = UTF16ToUTF8(info.GetImagePath());
  }
  // Fills the content at once for a local file or a picture that came earlier; while a download
  // still runs it does nothing, and the slot fills it later.
  ShowArrivedPicture(entry, content);
  return content;
}

// Finds the first message later than the given time, so equal times keep their order of arrival:
// among messages of 10, 20, 20 and 30, a new 20 goes to index 3. Time labels are passed over.
size_t HistoryBubbleListForm::FindTimePosition(int64_t time) const {
  const size_t count = EntryCount();
  // A limit that is too high costs just a scan, while one that is too low would break the time
  // order.
  if (time >= latest_time_) {
    return count;
  }
  for (size_t i = 0; i < count; ++i) {
    const BubbleEntry* entry = EntryAt(i);
    if (entry->IsMessage() && entry->time > time) {
      return i;
    }
  }
  return count;
}

void HistoryBubbleListForm::InsertTimeLabel(size_t index, int64_t time) {
  // Goes straight to InsertEntry and not through InsertBubble, so a label gets no label of its own
  // and does not touch latest_time_.
  InsertEntry(index, BubbleEntry::ForTimeLabel(time, label_height_));
}

void HistoryBubbleListForm::FollowNewMessage(const std::string& accid, bool muted) {
  // A muted sender's message and the user's own neither move the view nor raise an alert.
  if (muted || accid == services_.own_accid()) {
    return;
  }
  SetFollowMode(kFollowBottom);
  QApplication::alert(this, 0);
}

void HistoryBubbleListForm::ShowArrivedPicture(const BubbleEntry* entry, ImageBubbleForm* content) {
  // The content is null when no row shows the message, and the picture is null or not arrived
  // while there is nothing to show; both are normal here.
  if (content && entry->picture && entry->picture->arrived) {
    content->SetImageFile(UTF8ToUTF16(entry->picture->path));
  }
}
