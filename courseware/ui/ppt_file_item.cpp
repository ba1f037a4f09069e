/*
 * Shows one PPT deck as a tile: its conversion state with an estimated progress, its page
 * addresses, and its download into a chosen folder. The local copy is tracked twice, by a JSON
 * text in the store and by record_.local_path; Refresh checks both against the disk and brings
 * them into line. A download goes from the folder choice through a name-clash check to
 * StartDownload, which writes the store text first, and ends in SlotDownloadPPTEnd, where another
 * Refresh decides whether it worked. The disk lookups work on copied values, and their answers
 * then update the tile.
 */
#include "courseware/ui/ppt_file_item.h"

#include <cmath>

#include <QTimer>
#include <json/value.h>

#include "courseware/doc_db_record.h"
#include "courseware/ui/file_item_ports.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/literal_text.h"
#include "foundation/path_util.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kPPTConversionTickMs = 1000;
constexpr int kPPTFailureLabelMs = 5000;
constexpr int kPPTMaxTicks = 3600;
constexpr double kPPTProgressDone = 99.9;
constexpr int kPPTMessageSeconds = 3;
constexpr int kPPTLastAlternative = 99;

// The "file_path" of a store text; "" when it names none.
std::u16string PPTRecordPath(const std::string& text) {
  Json::Value root;
  // The object check must come before the key lookup, since jsoncpp's operator[] with a string key
  // takes only objects and null. Empty or unparsable text ends in "", which Refresh treats as no
  // stored copy.
  if (!text.empty() && ParseJson(text, &root) && root.isObject() && root["file_path"].isString()) {
    return UTF8ToUTF16(root["file_path"].asString());
  }
  return std::u16string();
}

// process is a fixed 100 even though StartDownload writes this text before the transfer.
// PPTRecordPath reads back only file_path, so the disk check, not this number, tells whether the
// copy is there.
std::string PPTRecordText(const std::u16string& path) {
  Json::Value root(Json::objectValue);
  root["file_path"] = UTF16ToUTF8(path);
  root["process"] = 100;
  return StyledJsonText(root);
}

// The service's file name as one plain name; the deck's id when it names none.
std::u16string PPTDownloadName(const H5DocItemInfo& record) {
  // Cuts after the last slash of either kind, so "a/b/deck.pptx" gives "deck.pptx"; a name with
  // neither is taken whole.
  const size_t separator = record.file_name.find_last_of(u"/\\");
  const std::u16string name =
      separator == std::u16string::npos ? record.file_name : record.file_name.substr(separator + 1);
  if (IsPlainFileName(UTF16ToUTF8(name))) {
    return name;
  }
  std::u16string extension;
  GetFileExtension(UTF8ToUTF16(BaseFileItem::FileNameFromUrl(record.file_path)), extension);
  return Int64ToStringW(record.id) + extension;
}

}  // namespace

PPTFileItem::PPTFileItem(int width, int height, QWidget* parent)
    : BaseFileItem(kPPT, width, height, parent),
      conversion_timer_(new QTimer(this)),
      failure_label_timer_(new QTimer(this)) {
  connect(conversion_timer_, &QTimer::timeout, this, &PPTFileItem::SlotTimeOut);
  connect(failure_label_timer_, &QTimer::timeout, this, &PPTFileItem::SlotTimeOut);
  connect(this, &PPTFileItem::SignalDownloadPPTEnd, this, &PPTFileItem::SlotDownloadPPTEnd);
  connect(this, &PPTFileItem::SignalDownloadPPTProgress, this,
          &PPTFileItem::SlotDownloadPPTProgress);
  conversion_timer_->setInterval(kPPTConversionTickMs);
  failure_label_timer_->setInterval(kPPTFailureLabelMs);
}

PPTFileItem::~PPTFileItem() {
  conversion_timer_->stop();
  failure_label_timer_->stop();
}

void PPTFileItem::SetName(const std::u16string& name) {
  BaseFileItem::SetName(name);
  // Kept in the record too, because SetProgressVisible(false) restores the shown name from there.
  record_.file_name = name;
}

void PPTFileItem::SetProgressVisible(bool show) {
  BaseFileItem::SetProgressVisible(show);
  if (show) {
    ShortenNameForProgress();
  } else {
    BaseFileItem::SetName(record_.file_name);
  }
}

void PPTFileItem::SetPPTInfo(const H5DocItemInfo& item) { record_ = item; }

const H5DocItemInfo& PPTFileItem::GetPPTInfo() const { return record_; }

BaseCoursewareInfo PPTFileItem::GetCoursewareInfo() {
  BaseCoursewareInfo info = CoursewareInfoWithId(record_.id);
  info.pages = record_.page_urls;
  info.title = record_.file_name;
  info.url = record_.html5_converted;
  return info;
}

int64_t PPTFileItem::GetItemId() { return record_.id; }

bool PPTFileItem::CanDownload() { return !record_.is_goods; }

// The key is part of the stored data: with another format, paths saved for earlier downloads would
// no longer be found. Id 42 gives "ppt_42".
std::string PPTFileItem::RecordKey(int64_t id) {
  return "ppt_" + IntToString(static_cast<int>(id));
}

void PPTFileItem::ShowInfo() {
  if (!record_.page_urls.empty()) {
    const std::string& first = record_.page_urls.front();
    // The deck's id in front keeps apart the pictures of decks whose first pages share a file
    // name.
    DownloadThumbnail(first, Int64ToString(record_.id) + FileNameFromUrl(first));
  }
  BaseFileItem::SetName(record_.file_name);
  SetConvertState(record_.state);
}

std::string PPTFileItem::GetPageUrl(int page) const {
  if (record_.page_num < page) {
    return std::string();
  }
  std::string name = record_.page_name;
  // With page 3 and page_name "{num}.png", layout 1 gives url_prefix + "/3.png" and other layouts
  // give url_prefix + "_3.png".
  ReplaceAll("{num}", IntToString(page), name);
  std::string url = record_.url_prefix + (record_.page_layout == 1 ? "/" : "_") + name;
  if (record_.is_goods) {
    url += "!watermark";
  }
  return url;
}

// Negative states belong to the upload, 0 and 1 to a running conversion, 2 to a finished one and 3
// to a failed one. An unknown state is stored but leaves the label as it was, unless the deck is
// bought.
void PPTFileItem::SetConvertState(int state) {
  const std::string first_page = GetPageUrl(1);
  record_.state = state;
  switch (state) {
    case -1:
      SetStateLabel(kUploading);
      break;
    case -2:
      SetStateLabel(kUploadFailed);
      break;
    case 0:
    case 1:
      SetStateLabel(kConverting);
      break;
    case 2:
      SetProgressVisible(false);
      RefreshDownloadedState();
      DownloadThumbnail(first_page, Int64ToString(record_.id) + FileNameFromUrl(first_page));
      HideStateLabel();
      break;
    case 3:
      SetProgressVisible(false);
      SetStateLabel(kConvertFailed);
      break;
    default:
      break;
  }
  // Must follow the switch: the bought mark replaces whatever label the state has set or hidden.
  if (record_.is_goods) {
    SetStateLabel(kBought);
  }
  setCursor(state == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PPTFileItem::OnUploadFinished() {
  SetStateLabel(kConverting);
  // tick_count_ isn't reset here, so a count given through SetTickCount carries on instead of
  // starting at 0.
  conversion_timer_->start();
  SetProgressVisible(true);
}

void PPTFileItem::SetTickObserver(TickObserver observer) { tick_observer_ = std::move(observer); }

// The progress is an estimate from the tick count alone and slows as it nears 100: tick 0 gives 0,
// tick 90 about 50, and tick 897, some 15 minutes in at one tick a second, passes 99.9 and stops
// the timer. Only SetConvertState shows the real outcome.
void PPTFileItem::ConversionTick() {
  const double progress = (1 - std::pow(0.97716, tick_count_ / 3.0)) * 100;
  SlotSetProgressVal(progress);
  if (progress >= kPPTProgressDone || tick_count_ >= kPPTMaxTicks) {
    conversion_timer_->stop();
    SetProgressVisible(false);
  }
  // Counted and reported on the stopping tick as well. The observer gets the number of the next
  // tick, which is the value SetTickCount needs to resume.
  ++tick_count_;
  if (tick_observer_) {
    tick_observer_(tick_count_);
  }
}

void PPTFileItem::SlotTimeOut() {
  // Both timers end here, so the sender tells them apart. The label timer repeats by default and
  // has to be stopped after its first timeout.
  if (sender() == failure_label_timer_) {
    HideStateLabel();
    failure_label_timer_->stop();
  } else {
    ConversionTick();
  }
}

void PPTFileItem::CheckDownloaded(DownloadedAnswer answer) {
  Refresh([answer](bool downloaded, bool) {
    if (answer) {
      answer(downloaded);
    }
  });
}

void PPTFileItem::RefreshDownloadedState() { Refresh(nullptr); }

// Takes a snapshot of the store text and the local path, looks for both files away from the GUI
// thread, and hands the snapshot on with the result so that Refreshed can tell whether it is still
// current. The disk lambda captures copies only and must not touch the tile.
void PPTFileItem::Refresh(RefreshAnswer answer) {
  const std::string text = GetFileItemPorts().store()->Get(RecordKey(record_.id));
  const std::u16string local = record_.local_path;
  PostDiskWork(
      *this,
      [stored = PPTRecordPath(text), local] {
        CopiesOnDisk found;
        found.stored = !stored.empty() && FilePathExists(stored, false);
        found.local = !local.empty() && FilePathExists(local, false);
        return found;
      },
      [this, text, local, answer](const CopiesOnDisk& found) {
        Refreshed(text, local, found, answer);
      });
}

void PPTFileItem::Refreshed(const std::string& text, const std::u16string& local,
                            const CopiesOnDisk& found, RefreshAnswer answer) {
  DocDbRecord* store = GetFileItemPorts().store();
  const std::string key = RecordKey(record_.id);
  // found describes the old values if either one changed during the check, so the check starts
  // over. The answer moves along and is called by the round that finds nothing changed.
  if (store->Get(key) != text || record_.local_path != local) {
    Refresh(std::move(answer));
    return;
  }
  // An existing stored copy wins and becomes the local path. With no store text, an existing local
  // copy is entered in the store. Otherwise the text is cleared: if it names a deleted file while
  // the local path still exists, this round reports not downloaded but local_exists true, and the
  // next round, finding the text empty, adopts the local copy.
  if (found.stored) {
    record_.local_path = PPTRecordPath(text);
  } else if (text.empty() && found.local) {
    store->Set(key, PPTRecordText(local));
  } else {
    store->Set(key, std::string());
  }
  const bool downloaded = found.stored || (text.empty() && found.local);
  SetDownloaded(downloaded);
  if (answer) {
    answer(downloaded, downloaded || found.local);
  }
}

std::u16string PPTFileItem::AlternativeName(const std::u16string& folder,
                                            const std::u16string& file_name) {
  std::u16string extension;
  GetFileExtension(file_name, extension);
  std::u16string base = file_name;
  if (!extension.empty()) {
    ReplaceAllW(extension, u"", base);
  }
  std::u16string candidate;
  // "deck.pptx" is tried as "deck_2.pptx", then "deck_3.pptx" and so on. If all are taken, the
  // last candidate is returned although it exists.
  for (int number = 2; number <= kPPTLastAlternative; ++number) {
    candidate = base + u"_" + IntToStringW(number) + extension;
    if (!FilePathExists(folder + candidate, false)) {
      break;
    }
  }
  return candidate;
}

void PPTFileItem::Download() {
  if (record_.is_goods) {
    ShowTimedMsgBox(GetLiteralTextW("ppt_undownload"), u"提示", kPPTMessageSeconds);
    return;
  }
  ChooseDownloadFolder(*this, "ppt_dir",
                       [this](const std::u16string& chosen) { DownloadInto(chosen); });
}

void PPTFileItem::DownloadInto(const std::u16string& chosen) {
  // An empty folder means there is nowhere to save, so the download ends before the store is
  // touched.
  if (chosen.empty()) {
    SetProgressVisible(false);
    return;
  }
  GetFileItemPorts().store()->Set("ppt_dir", UTF16ToUTF8(chosen));
  const std::u16string folder = chosen.back() == u'/' ? chosen : chosen + u"/";
  const std::u16string name = PPTDownloadName(record_);
  // "" without a clash.
  PostDiskWork(
      *this,
      [folder, name] {
        // An alternative always contains "_N", so an empty result can only mean that the name is
        // free. In that case no question is asked and answer 0 is passed on directly.
        return FilePathExists(folder + name, false) ? AlternativeName(folder, name)
                                                    : std::u16string();
      },
      [this, folder, name](const std::u16string& alternative) {
        if (alternative.empty()) {
          DownloadAnswered(0, folder, name, name);
          return;
        }
        GetFileItemPorts().askSameName(
            name, ToWeakCallback([this, folder, name, alternative](int answer) {
              DownloadAnswered(answer, folder, name, alternative);
            }));
      });
}

void PPTFileItem::DownloadAnswered(int answer, const std::u16string& folder,
                                   const std::u16string& name, const std::u16string& alternative) {
  // 0 keeps the name and 2 takes the alternative; any other answer drops the download with label
  // and store unchanged.
  if (answer != 0 && answer != 2) {
    return;
  }
  SetStateLabel(kDownloading);
  StartDownload(folder, answer == 0 ? name : alternative);
}

void PPTFileItem::StartDownload(const std::u16string& folder, const std::u16string& name) {
  SetProgressVisible(true);
  const FileItemPorts& ports = GetFileItemPorts();
  // Written before the file exists. If the transfer fails, the Refresh in SlotDownloadPPTEnd
  // clears the entry again, provided no file is at that path.
  ports.store()->Set(RecordKey(record_.id), PPTRecordText(folder + name));
  // Both callbacks come from transfer threads; the guard is checked on the
  // GUI thread, where the tile is deleted.
  auto done = WeakOnGui<void(std::string)>(*this, [this](std::string path) {
    // Has to be set before the signal, because the slot's Refresh takes its snapshot of the local
    // path at once.
    record_.local_path = UTF8ToUTF16(path);
    emit SignalDownloadPPTEnd();
  });
  auto progress = WeakOnGui<void(double, double)>(*this, [this](double received, double total) {
    if (total > 0) {
      emit SignalDownloadPPTProgress(received / total * 100);
    }
  });
  ports.fetchFile(
      record_.file_path, UTF16ToUTF8(folder), UTF16ToUTF8(name),
      [done](const std::string& path) { done(path); },
      [progress](double received, double total) { progress(received, total); });
}

void PPTFileItem::SlotDownloadPPTProgress(double value) { SlotSetProgressVal(value); }

void PPTFileItem::SlotDownloadPPTEnd() {
  // Success is judged by whether a file exists, not by a result code. On failure the label stays
  // until failure_label_timer_ hides it after 5 seconds.
  Refresh([this](bool, bool local_exists) {
    SetProgressVisible(false);
    if (local_exists) {
      HideStateLabel();
      return;
    }
    ShowToast(GetLiteralTextW("download_failed_try_again"), kPPTMessageSeconds);
    SetStateLabel(kDownloadFailed);
    failure_label_timer_->start();
  });
}
