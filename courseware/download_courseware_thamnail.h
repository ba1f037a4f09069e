#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <QObject>

#include "foundation/records/download_thamnails_info.h"
#include "platform/nbase/weak_callback.h"

// Fetches the thumbnails of courseware tiles into a cache folder per kind:
// one queue per kind, fetched one at a time in queue order on task threads,
// each result handed to its tile on the GUI thread before the next starts.
class DownloadCoursewareThamnail : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using PictureCallback = std::function<void(const std::u16string& local_path)>;
  // Fetches url into folder (ending with "/") as name; done gets the local
  // path, or "" on failure, on any thread. A file already there is reused.
  using Fetch =
      std::function<void(const std::string& url, const std::string& folder, const std::string& name,
                         std::function<void(const std::string&)> done)>;

  // fetch empty: the file fetcher. cache_root empty: the per-user files folder.
  explicit DownloadCoursewareThamnail(Fetch fetch = Fetch(), std::u16string cache_root = {});
  ~DownloadCoursewareThamnail() override;

  static DownloadCoursewareThamnail* GetInstance();

  // Queues the request (GUI thread). The closure drops the request's result;
  // it does nothing once the downloader is gone. Kinds other than 1, 2 and 3
  // are neither queued nor fetched.
  std::function<void()> AddDownloadTask(DownloadThamnailsInfo info, PictureCallback done);

  // The cache folder of a kind, ending with "/"; empty for another kind.
  std::u16string CacheFolder(int kind) const;
  // The local name of a request: its own or the URL's last part when that is
  // a plain file name, else a digest of the URL.
  static std::string LocalName(const DownloadThamnailsInfo& info);

signals:
  void SignalSetPicture(DownloadThamnailsInfo info);

private slots:
  void SlotSetPicture(DownloadThamnailsInfo info);

private:
  struct KindQueue {
    std::mutex lock;
    std::deque<DownloadThamnailsInfo> requests;
  };

  KindQueue* QueueOf(int kind);
  void StartFront(int kind);

  Fetch fetch_;
  std::u16string cache_root_;
  // GUI thread only.
  std::map<int64_t, PictureCallback> callbacks_;
  int64_t next_key_ = 0;
  KindQueue ppt_queue_;
  KindQueue error_book_queue_;
  KindQueue video_queue_;
};
