#include "my_student/student_picture_fetch.h"

#include <cctype>
#include <mutex>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "my_student/api/api_my_student.h"
#include "service/api_caller.h"
#include "service/transfer/file_fetch.h"

namespace {

std::mutex& PictureFetcherLock() {
  static std::mutex lock;
  return lock;
}

StudentPictureFetcher& PictureFetcher() {
  static StudentPictureFetcher fetcher;
  return fetcher;
}

// ".png" of "https://h/a/b.png?x=1"; "" when the last part has none or an odd one.
std::string PictureExtension(const std::string& url) {
  const std::string path = url.substr(0, url.find_first_of("?#"));
  const std::string last = path.substr(path.find_last_of('/') + 1);
  const size_t dot = last.rfind('.');
  if (dot == std::string::npos || last.size() - dot > 5 || last.size() - dot < 2) {
    return std::string();
  }
  std::string extension = ".";
  for (size_t i = dot + 1; i < last.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(last[i]))) {
      return std::string();
    }
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(last[i])));
  }
  return extension;
}

}  // namespace

std::string StudentPictureName(const std::string& url) {
  return Md5Hex(url) + PictureExtension(url);
}

void FetchStudentPicture(const std::string& url, const std::string& folder,
                         StudentPictureDone done) {
  StudentPictureFetcher fetcher;
  {
    std::lock_guard<std::mutex> hold(PictureFetcherLock());
    fetcher = PictureFetcher();
  }
  const std::string name = StudentPictureName(url);
  if (fetcher) {
    fetcher(url, folder, name, std::move(done));
    return;
  }
  // A fresh profile has no files folder yet; the download needs one.
  const std::u16string folder_path = UTF8ToUTF16(folder);
  if (!FilePathExists(folder_path, true)) {
    CreateDirectoryRecursive(folder_path);
  }
  // Only web addresses: an empty one fails the fetch.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  FileFetcher().AsyncFetchImage(web ? url : std::string(), folder, done, true, {}, name);
}

void SetStudentPictureFetcher(StudentPictureFetcher fetcher) {
  std::lock_guard<std::mutex> hold(PictureFetcherLock());
  PictureFetcher() = std::move(fetcher);
}

std::u16string StudentErrorNoteFolder(const std::string& parent_id) {
  // Only a decimal id names a folder; anything else stays in the files folder.
  const std::u16string folder =
      IsDecimalId(parent_id) ? GetFilesDir() + u"stu_errornote/" + UTF8ToUTF16(parent_id) + u"/"
                             : GetFilesDir();
  if (!FilePathExists(folder, true)) {
    CreateDirectoryRecursive(folder);
  }
  return folder;
}
