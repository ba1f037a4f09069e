/*
 * Downloads tile thumbnails, one at a time for each kind. AddDownloadTask stores the callback
 * under a fresh key, queues the request and starts the queue if it was empty. StartFront copies
 * the front request and posts its fetch to a task thread; the result returns to the GUI thread as
 * SignalSetPicture, and SlotSetPicture calls the callback, removes the request and starts the
 * next. A request stays at the front while it is being fetched, so a non-empty queue means that
 * work is under way.
 */
#include "courseware/download_courseware_thamnail.h"

#include <QCryptographicHash>

#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "service/transfer/file_fetch.h"

namespace {

void FetchWithFileFetcher(const std::string& url, const std::string& folder,
                          const std::string& name, std::function<void(const std::string&)> done) {
  FileFetcher().AsyncFetchFile(url, folder, done, true, nullptr, name, std::string());
}

std::string UrlDigestName(const std::string& url) {
  // Half of the SHA-256 as 32 hex digits plus the suffix makes a 36-character name, and the same
  // URL gives the same name.
  return QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha256)
             .toHex()
             .left(32)
             .toStdString() +
         ".jpg";
}

}  // namespace

DownloadCoursewareThamnail::DownloadCoursewareThamnail(Fetch fetch, std::u16string cache_root)
    : fetch_(fetch ? std::move(fetch) : Fetch(FetchWithFileFetcher)),
      cache_root_(cache_root.empty() ? GetFilesDir() : std::move(cache_root)) {
  qRegisterMetaType<DownloadThamnailsInfo>("DownloadThamnailsInfo");
  connect(this, &DownloadCoursewareThamnail::SignalSetPicture, this,
          &DownloadCoursewareThamnail::SlotSetPicture);
}

DownloadCoursewareThamnail::~DownloadCoursewareThamnail() = default;

DownloadCoursewareThamnail* DownloadCoursewareThamnail::GetInstance() {
  static DownloadCoursewareThamnail* instance = new DownloadCoursewareThamnail;
  return instance;
}

std::u16string DownloadCoursewareThamnail::CacheFolder(int kind) const {
  // The folder is appended directly to the root, so a root given to the constructor must end with
  // "/".
  switch (kind) {
    case 1:
      return cache_root_ + u"courseware/error_book/";
    case 2:
      return cache_root_ + u"courseware/video/";
    case 3:
      return cache_root_ + u"courseware/ppt/";
    default:
      return std::u16string();
  }
}

std::string DownloadCoursewareThamnail::LocalName(const DownloadThamnailsInfo& info) {
  if (!info.file_name.empty()) {
    // A name with path parts could lead out of the cache folder, so it is replaced by the digest.
    return IsPlainFileName(info.file_name) ? info.file_name : UrlDigestName(info.url);
  }
  // Cuts the query, then takes the last part: "a/b/c.png?x=1" gives "c.png". Without a "?", rfind
  // gives npos and substr keeps the whole URL.
  const std::string path = info.url.substr(0, info.url.rfind('?'));
  const size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // A URL ending in "/" or ".." names no file; its digest keeps the cache stable.
  return IsPlainFileName(last) ? last : UrlDigestName(info.url);
}

DownloadCoursewareThamnail::KindQueue* DownloadCoursewareThamnail::QueueOf(int kind) {
  switch (kind) {
    case 1:
      return &error_book_queue_;
    case 2:
      return &video_queue_;
    case 3:
      return &ppt_queue_;
    default:
      return nullptr;
  }
}

std::function<void()> DownloadCoursewareThamnail::AddDownloadTask(DownloadThamnailsInfo info,
                                                                  PictureCallback done) {
  const int kind = info.kind;
  KindQueue* queue = QueueOf(kind);
  if (queue == nullptr) {
    return [] {};
  }
  // A counter never repeats a key, as a freed callback's address could.
  const int64_t key = ++next_key_;
  callbacks_[key] = std::move(done);
  info.callback_key = key;
  bool was_idle = false;
  {
    std::lock_guard<std::mutex> lock(queue->lock);
    // Read before the push: only the request that finds the queue empty starts it, as later ones
    // are started by SlotSetPicture.
    was_idle = queue->requests.empty();
    queue->requests.push_back(std::move(info));
  }
  if (was_idle) {
    StartFront(kind);
  }
  // Only the callback is dropped. The request keeps its place and is still fetched, after which
  // SlotSetPicture finds no callback and moves on.
  return ToWeakCallback([this, key] { callbacks_.erase(key); });
}

// Runs on the GUI thread; the download thread gets copies only, so the owner may go
// while a picture is on its way.
void DownloadCoursewareThamnail::StartFront(int kind) {
  KindQueue* queue = QueueOf(kind);
  DownloadThamnailsInfo front;
  {
    std::lock_guard<std::mutex> lock(queue->lock);
    if (queue->requests.empty()) {
      return;
    }
    // Copied, not removed, so that the queue still counts as busy during the fetch.
    front = queue->requests.front();
  }
  auto deliver = WeakOnGui<void(const std::string&)>(*this, [this, front](const std::string& path) {
    DownloadThamnailsInfo result = front;
    result.local_path = UTF8ToUTF16(path);
    emit SignalSetPicture(result);
  });
  PostTask(kThreadMoreTaskHelper, [fetch = fetch_, folder = CacheFolder(kind), front, deliver] {
    if (!FilePathExists(folder, true) && !CreateDirectoryRecursive(folder)) {
      // A failure must be delivered as well, since the queue advances only when a result arrives.
      // For the same reason a fetch has to call done exactly once: a second call would remove the
      // next request.
      deliver(std::string());
      return;
    }
    fetch(front.url, UTF16ToUTF8(folder), LocalName(front), deliver);
  });
}

void DownloadCoursewareThamnail::SlotSetPicture(DownloadThamnailsInfo info) {
  const auto found = callbacks_.find(info.callback_key);
  if (found != callbacks_.end() && found->second) {
    // A copy: the tile may queue or cancel from its callback.
    const PictureCallback callback = found->second;
    callback(info.local_path);
  }
  // The request is removed after the callback has run. A tile that queues another picture of this
  // kind from its callback thus finds the queue busy and does not start a second fetch beside the
  // one below.
  KindQueue* queue = QueueOf(info.kind);
  {
    std::lock_guard<std::mutex> lock(queue->lock);
    if (!queue->requests.empty()) {
      queue->requests.pop_front();
    }
  }
  StartFront(info.kind);
}
