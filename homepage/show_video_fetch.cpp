#include "homepage/show_video_fetch.h"

#include <mutex>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "my_student/student_picture_fetch.h"
#include "service/transfer/file_fetch.h"

namespace {

std::mutex& ShowVideoFetcherLock() {
  static std::mutex lock;
  return lock;
}

ShowVideoFetcher& ShowVideoFetcherSlot() {
  static ShowVideoFetcher fetcher;
  return fetcher;
}

}  // namespace

bool IsShowVideoAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

void FetchShowVideo(const std::string& url, const std::string& folder, ShowVideoDone done) {
  ShowVideoFetcher fetcher;
  {
    std::lock_guard<std::mutex> hold(ShowVideoFetcherLock());
    fetcher = ShowVideoFetcherSlot();
  }
  // The same naming as every downloaded picture: no outside text steers the path.
  const std::string name = StudentPictureName(url);
  if (fetcher) {
    fetcher(url, folder, name, std::move(done));
    return;
  }
  const std::u16string folder_path = UTF8ToUTF16(folder);
  if (!FilePathExists(folder_path, true)) {
    CreateDirectoryRecursive(folder_path);
  }
  if (!IsShowVideoAddress(url)) {
    done(std::string());
    return;
  }
  FileFetcher().AsyncFetchFile(url, folder, done, true, {}, name, std::string());
}

void SetShowVideoFetcher(ShowVideoFetcher fetcher) {
  std::lock_guard<std::mutex> hold(ShowVideoFetcherLock());
  ShowVideoFetcherSlot() = std::move(fetcher);
}
