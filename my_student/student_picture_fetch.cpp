/*
 * Sends the student pages' picture downloads through one shared CachedUrlFetch and works out the
 * folder for a student's error notes.
 */
#include "my_student/student_picture_fetch.h"

#include <utility>

#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "my_student/api/api_my_student.h"

namespace {

// Fetching and setting the fetcher must reach the same object, or a replaced fetcher would have no
// effect on downloads.
CachedUrlFetch& StudentPictures() {
  static CachedUrlFetch fetch(CachedUrlFetch::Kind::kPicture);
  return fetch;
}

}  // namespace

std::string StudentPictureName(const std::string& url) { return CachedUrlFetch::LocalName(url); }

void FetchStudentPicture(const std::string& url, const std::string& folder,
                         StudentPictureDone done) {
  StudentPictures().Fetch(url, folder, std::move(done));
}

void SetStudentPictureFetcher(StudentPictureFetcher fetcher) {
  StudentPictures().SetFetcher(std::move(fetcher));
}

std::u16string StudentErrorNoteFolder(const std::string& parent_id) {
  // Only a decimal id names a folder; anything else stays in the files folder.
  return IsDecimalId(parent_id) ? GetFilesDir() + u"stu_errornote/" + UTF8ToUTF16(parent_id) + u"/"
                                : GetFilesDir();
}
