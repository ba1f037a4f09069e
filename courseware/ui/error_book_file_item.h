#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "courseware/ui/base_file_item.h"
#include "courseware/ui/error_book_download_task.h"
#include "foundation/records/error_book_item.h"

// The tile of an error book: its page addresses are asked for shortly after
// it is made; a download fetches every page, one at a time, into a folder the
// teacher picks, and the store remembers where.
class ErrorBookFileItem : public BaseFileItem {
  Q_OBJECT

public:
  // How long after construction the page addresses are asked for.
  static constexpr int64_t kUrlRequestDelayUs = 800000;

  ErrorBookFileItem(int width, int height, QWidget* parent);

  using BaseFileItem::GetCoursewareInfo;
  // Shows and stores "student/name".
  void SetName(const std::u16string& name) override;
  // Asks for a folder; without the page addresses it waits for them.
  void Download() override;
  // Checks the pages on disk, on the UI-helper thread; fills the record's pages
  // as far as found. A running download is not downloaded yet and keeps its record.
  void CheckDownloaded(DownloadedAnswer answer) override;
  void SetErrorBookInfo(const ErrorSubjectItem& item) override;
  const ErrorSubjectItem& GetErrorBookInfo() const override;
  BaseCoursewareInfo GetCoursewareInfo() override;
  int64_t GetItemId() override;
  void ShowInfo() override;

  void RequestUrls();
  // folder ends with a separator; pages left from an earlier download are dropped.
  void StartDownload(const std::u16string& folder, const std::u16string& name);
  void DownloadNext();

  const std::vector<std::string>& ImageUrls() const { return image_urls_; }
  size_t QueuedTasks() const { return download_queue_.size(); }
  bool IsDownloading() const { return downloading_ || pending_ != nullptr; }
  // The store key of an error book.
  static std::string RecordKey(int64_t id);
  // The name without characters and device names a file system refuses.
  static std::u16string CleanName(const std::u16string& name);
  // The text after the last dot of the URL's last path segment.
  static std::string UrlSuffix(const std::string& url);

signals:
  void SignalFetchAllUrl(int code, std::u16string msg, ErrorBookItem item);
  void SignalDownloadErrorBookProcess(std::u16string path);
  void SignalDownloadErrorBookSuccess();

public slots:
  void SlotFetchAllUrl(int code, std::u16string msg, ErrorBookItem item);
  void SlotDownloadErrorBookProcess(std::u16string path);
  void SlotDownloadErrorBookSuccess();

private:
  // A download waiting for the page addresses.
  struct PendingDownload {
    std::u16string folder;
    std::u16string name;
  };

  void FinishWaiting(bool failed);
  void DownloadInto(const std::u16string& chosen);
  // saved: the page's file is there.
  void PageFetched(bool saved);
  // The check's result for the pages, unless the store changed or a download
  // started meanwhile. found: how many pages lead the list on disk, -1 without the folder.
  void Checked(const std::string& text, const std::vector<std::u16string>& pages, int found,
               DownloadedAnswer answer);

  ErrorSubjectItem record_;
  std::vector<std::string> image_urls_;
  std::deque<ErrorBookDownloadTask> download_queue_;
  bool urls_known_ = false;
  bool downloading_ = false;
  std::unique_ptr<PendingDownload> pending_;
  // Pages of the running download; results of an earlier one are dropped.
  size_t download_total_ = 0;
  int download_generation_ = 0;
};
