/*
 * Fetches the page image URLs of one error book, downloads the pages into a chosen folder and
 * later tells whether that copy is still complete. The URL request starts after a delay; a
 * download begun before the answer is parked in pending_ and started by FinishWaiting. Pages are
 * then fetched one at a time: DownloadNext, SlotDownloadErrorBookProcess and PageFetched pass
 * control round until the queue is empty or a page fails. The store keeps folder and file name
 * under RecordKey, and CheckDownloaded rebuilds the page paths from them to compare with the disk.
 * download_generation_ separates the answers of successive downloads.
 */
#include "courseware/ui/error_book_file_item.h"

#include <QRegularExpression>
#include <json/value.h>

#include "courseware/doc_db_record.h"
#include "courseware/ui/file_item_ports.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kErrorBookMessageSeconds = 3;

// How many pages lead the list on disk; -1 when the folder is not there.
int PagesOnDisk(const std::u16string& folder, const std::vector<std::u16string>& pages) {
  if (!FilePathExists(folder, true)) {
    return -1;
  }
  // Counting stops at the first gap: with pages 0, 1 and 3 on disk the result is 2.
  int found = 0;
  while (found < static_cast<int>(pages.size()) && FilePathExists(pages[found], false)) {
    ++found;
  }
  return found;
}

// StartDownload saves under these names and CheckDownloaded looks for them, so a change here makes
// existing copies look incomplete. Name "Math", index 0 and a URL ending in "a.png" give
// "Math_0.png".
std::u16string ErrorBookPageName(const std::u16string& name, size_t index, const std::string& url) {
  return name + u"_" + Int64ToStringW(static_cast<int64_t>(index)) + u"." +
         UTF8ToUTF16(ErrorBookFileItem::UrlSuffix(url));
}

}  // namespace

ErrorBookFileItem::ErrorBookFileItem(int width, int height, QWidget* parent)
    : BaseFileItem(kErrorBook, width, height, parent) {
  connect(this, &ErrorBookFileItem::SignalFetchAllUrl, this, &ErrorBookFileItem::SlotFetchAllUrl);
  connect(this, &ErrorBookFileItem::SignalDownloadErrorBookProcess, this,
          &ErrorBookFileItem::SlotDownloadErrorBookProcess);
  connect(this, &ErrorBookFileItem::SignalDownloadErrorBookSuccess, this,
          &ErrorBookFileItem::SlotDownloadErrorBookSuccess);
  // The request waits so that building a page of tiles does not wait for the
  // service; it is made on the GUI thread, where the tile lives.
  const auto request = WeakOnGui(*this, [this] { RequestUrls(); });
  GetFileItemPorts().postDelayed(request, kUrlRequestDelayUs);
}

void ErrorBookFileItem::SetErrorBookInfo(const ErrorSubjectItem& item) { record_ = item; }

const ErrorSubjectItem& ErrorBookFileItem::GetErrorBookInfo() const { return record_; }

int64_t ErrorBookFileItem::GetItemId() { return record_.id; }

// The pages handed to the lesson are the service's URLs, not the local files in record_.pages, and
// the list is empty until the URL request has been answered.
BaseCoursewareInfo ErrorBookFileItem::GetCoursewareInfo() {
  BaseCoursewareInfo info = CoursewareInfoWithId(record_.id);
  info.title = record_.name;
  info.pages = image_urls_;
  return info;
}

void ErrorBookFileItem::ShowInfo() {
  // The id in front keeps equal picture names of different books apart: id 12 with "cover.png"
  // gives "12cover.png".
  DownloadThumbnail(record_.url, Int64ToString(record_.id) + FileNameFromUrl(record_.url));
  // Calls the base directly, since the override would put the user name in front and write the
  // result into record_.name.
  BaseFileItem::SetName(record_.name);
}

// Expects the bare name. User "u1" and name "Math" show "u1/Math", and that joined form is also
// what record_.name holds from then on.
void ErrorBookFileItem::SetName(const std::u16string& name) {
  const std::u16string shown = record_.userName + u"/" + name;
  BaseFileItem::SetName(shown);
  record_.name = shown;
}

std::string ErrorBookFileItem::RecordKey(int64_t id) {
  return "error_book_" + IntToString(static_cast<int32_t>(id));
}

// Removes characters and device names that Windows refuses in file names. Matches go wherever they
// stand, even inside a word, so "a/second" becomes "ased".
std::u16string ErrorBookFileItem::CleanName(const std::u16string& name) {
  static const QRegularExpression kRefused(QStringLiteral(
      "[\\\\/:|*?\"<>]|[cC][oO][mM][1-9]|[lL][pP][tT][1-9]|[cC][oO][nM]|[pP][rR][nN]|"
      "[aA][uU][xX]|[nN][uU][lL]"));
  return QString::fromStdU16String(name).remove(kRefused).toStdU16String();
}

// For "x/a.b.png?v=1#p" the fragment is cut first, FileNameFromUrl leaves "a.b.png", and the text
// after the last dot is "png". Without a dot, or without a slash, the result is empty.
std::string ErrorBookFileItem::UrlSuffix(const std::string& url) {
  const std::string segment = FileNameFromUrl(url.substr(0, url.find('#')));
  const size_t dot = segment.rfind('.');
  return dot == std::string::npos ? std::string() : segment.substr(dot + 1);
}

void ErrorBookFileItem::RequestUrls() {
  auto done = WeakOnGui<void(int, std::u16string, ErrorBookItem)>(
      *this, [this](int code, std::u16string msg, ErrorBookItem item) {
        emit SignalFetchAllUrl(code, msg, item);
      });
  GetFileItemPorts().findErrorBook(
      record_.id,
      [done](int code, const std::u16string& msg, ErrorBookItem item) { done(code, msg, item); });
}

void ErrorBookFileItem::SlotFetchAllUrl(int code, std::u16string msg, ErrorBookItem item) {
  CheckDownloaded(nullptr);
  // A failure leaves urls_known_ as it was, so if no list has arrived yet the next Download asks
  // the service again.
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", kErrorBookMessageSeconds);
    FinishWaiting(true);
    return;
  }
  image_urls_ = item.errorAllUrl;
  urls_known_ = true;
  FinishWaiting(false);
}

void ErrorBookFileItem::FinishWaiting(bool failed) {
  if (!pending_) {
    return;
  }
  // pending_ is emptied before the download starts. The delayed request and the one from Download
  // can both be answered, and the second answer must find nothing left to start.
  const PendingDownload pending = *pending_;
  pending_.reset();
  if (failed) {
    SetStateLabel(kDownloadFailed);
    return;
  }
  StartDownload(pending.folder, pending.name);
}

void ErrorBookFileItem::CheckDownloaded(DownloadedAnswer answer) {
  // Holds answer by reference, which is sound because it is called just on the early returns
  // below, before this method ends.
  const auto answer_with = [this, &answer](bool downloaded) {
    record_.pages.clear();
    SetDownloaded(downloaded);
    if (answer) {
      answer(downloaded);
    }
  };
  if (IsDownloading()) {
    answer_with(false);
    return;
  }
  const std::string text = GetFileItemPorts().store()->Get(RecordKey(record_.id));
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    answer_with(false);
    return;
  }
  const std::u16string folder = UTF8ToUTF16(root["file_dir"].asString());
  const std::u16string name = UTF8ToUTF16(root["file_name"].asString());
  if (folder.empty()) {
    answer_with(false);
    return;
  }
  // Built from the stored folder and name, because SetName may have changed the record's name
  // since the download.
  std::vector<std::u16string> pages;
  for (size_t i = 0; i < image_urls_.size(); ++i) {
    pages.push_back(folder + ErrorBookPageName(name, i, image_urls_[i]));
  }
  PostDiskWork(
      *this, [folder, pages] { return PagesOnDisk(folder, pages); },
      [this, text, pages, answer](int found) { Checked(text, pages, found, answer); });
}

void ErrorBookFileItem::Checked(const std::string& text, const std::vector<std::u16string>& pages,
                                int found, DownloadedAnswer answer) {
  const std::string key = RecordKey(record_.id);
  // The disk was read on another thread, so the count counts for nothing if a download has begun
  // or the stored record has changed meanwhile. The check then starts over; during a download it
  // answers false at once, which ends the repetition.
  if (IsDownloading() || GetFileItemPorts().store()->Get(key) != text) {
    CheckDownloaded(std::move(answer));
    return;
  }
  record_.pages.clear();
  for (int i = 0; i < found; ++i) {
    record_.pages.push_back(UTF16ToUTF8(pages[i]));
  }
  const bool downloaded = found == static_cast<int>(pages.size());
  // A folder that exists but lacks pages, say 2 of 3, has its record emptied. A missing folder
  // (-1) keeps it, so the copy counts again if the folder comes back.
  if (found >= 0 && !downloaded) {
    GetFileItemPorts().store()->Set(key, std::string());
  }
  SetDownloaded(downloaded);
  if (answer) {
    answer(downloaded);
  }
}

void ErrorBookFileItem::Download() {
  // Asks for the URLs before the folder is chosen; if they are still unknown by then, DownloadInto
  // parks the job.
  if (!urls_known_) {
    RequestUrls();
  }
  ChooseDownloadFolder(*this, "error_book_dir",
                       [this](const std::u16string& chosen) { DownloadInto(chosen); });
}

void ErrorBookFileItem::DownloadInto(const std::u16string& chosen) {
  if (chosen.empty()) {
    return;
  }
  SetProgressVisible(true);
  SlotSetProgressVal(0);
  SetStateLabel(kDownloading);
  GetFileItemPorts().store()->Set("error_book_dir", UTF16ToUTF8(chosen));
  const std::u16string clean = CleanName(record_.name);
  // The id keeps books of the same name in separate folders: "D:/books", name "u1/Math" and id 7
  // give "D:/books/u1Math_7/".
  const std::u16string folder = chosen + u"/" + clean + u"_" + Int64ToStringW(record_.id) + u"/";
  if (urls_known_) {
    StartDownload(folder, clean);
  } else {
    pending_.reset(new PendingDownload{folder, clean});
  }
}

void ErrorBookFileItem::StartDownload(const std::u16string& folder, const std::u16string& name) {
  download_queue_.clear();
  // From here on, answers to fetches of an earlier download carry an old number and are dropped.
  ++download_generation_;
  for (size_t i = 0; i < image_urls_.size(); ++i) {
    download_queue_.push_back({folder, ErrorBookPageName(name, i, image_urls_[i]), image_urls_[i]});
  }
  download_total_ = image_urls_.size();
  // The page fetches make the folder; a book without pages has it made here. The
  // checks that follow run after it on the same thread.
  if (image_urls_.empty()) {
    PostTask(kThreadUiHelper, [folder] { CreateDirectoryRecursive(folder); });
  }
  // The record is written before the first page arrives. If the run breaks off, a later check
  // finds too few pages and does not report the book as downloaded.
  Json::Value root(Json::objectValue);
  root["file_dir"] = UTF16ToUTF8(folder);
  root["file_name"] = UTF16ToUTF8(name);
  GetFileItemPorts().store()->Set(RecordKey(record_.id), StyledJsonText(root));
  // Must precede DownloadNext: a book without pages reaches the success slot within that call, and
  // the slot clears the flag.
  downloading_ = true;
  DownloadNext();
}

void ErrorBookFileItem::DownloadNext() {
  if (download_queue_.empty()) {
    emit SignalDownloadErrorBookSuccess();
    return;
  }
  // One page is in flight at a time; the next is taken after PageFetched has seen this one on
  // disk.
  const ErrorBookDownloadTask task = download_queue_.front();
  download_queue_.pop_front();
  const int generation = download_generation_;
  auto done = WeakOnGui<void(std::string)>(*this, [this, generation](std::string path) {
    if (generation == download_generation_) {
      emit SignalDownloadErrorBookProcess(UTF8ToUTF16(path));
    }
  });
  GetFileItemPorts().fetchImage(task.url, UTF16ToUTF8(task.folder), UTF16ToUTF8(task.file_name),
                                [done](const std::string& path) { done(path); });
}

// The page is looked for on the helper thread; a download started meanwhile drops it.
void ErrorBookFileItem::SlotDownloadErrorBookProcess(std::u16string path) {
  const int generation = download_generation_;
  PostDiskWork(
      *this, [path] { return !path.empty() && FilePathExists(path, false); },
      [this, generation](bool saved) {
        if (generation == download_generation_) {
          PageFetched(saved);
        }
      });
}

void ErrorBookFileItem::PageFetched(bool saved) {
  if (saved) {
    // The fetched page has already left the queue. With 4 pages, the first leaves 3, giving (1 -
    // 3/4) * 100 = 25, and the last gives 100. The total cannot be 0 here, since a page was
    // fetched.
    const double remaining = static_cast<double>(download_queue_.size());
    SlotSetProgressVal((1 - remaining / static_cast<double>(download_total_)) * 100);
    DownloadNext();
    return;
  }
  // One failed page ends the run. The remaining tasks stay queued until StartDownload clears them,
  // and a new download fetches the book from its first page.
  downloading_ = false;
  SetDownloaded(false);
  SetStateLabel(kDownloadFailed);
}

// Reached when the queue runs empty. record_.pages is not filled here; that is left to the next
// CheckDownloaded.
void ErrorBookFileItem::SlotDownloadErrorBookSuccess() {
  downloading_ = false;
  SetDownloaded(true);
  SetProgressVisible(false);
  HideStateLabel();
}
