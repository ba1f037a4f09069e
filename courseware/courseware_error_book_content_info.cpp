/*
 * Fetches, renames and deletes error books through the service and turns each reply into a signal.
 * List replies go from RequestFilesPage through SignalGetErrorBooks and SlotGetErrorBooks into the
 * shared OnFilesReply; rename and delete replies use the base class's signals.
 */
#include "courseware/courseware_error_book_content_info.h"

#include "courseware/api/courseware_api.h"
#include "courseware/api/error_book_api.h"
#include "foundation/string_util.h"

CoursewareErrorBookContentInfo::CoursewareErrorBookContentInfo()
    : CoursewareKindModel(1, u"Get Error Note Courseware Failed: {0},msg: {1}") {
  // Has to be in place before the first page is asked: without it no reply would reach
  // OnFilesReply, loading_files_ would stay set and later pages would be dropped.
  connect(this, &CoursewareErrorBookContentInfo::SignalGetErrorBooks, this,
          &CoursewareErrorBookContentInfo::SlotGetErrorBooks);
}

ObserverRemover CoursewareErrorBookContentInfo::RegisterGetErrorBooksCallback(
    const GetErrorBooksCallback& callback) {
  return AddFilesCallback(callback);
}

void CoursewareErrorBookContentInfo::RequestFilesPage(const PageRequest& page, int skip) {
  // The service is asked from the end of what is held, not from skip. With 30 files held and the
  // view's last one at index 23, skip is 24 but the service starts at 30; a reply of 24 makes 54
  // held, and the view gets the 30 after its own.
  ApiGetErrorBookList(page.folder_id, cache_.Count(page.folder_id), kFilePageSize,
                      Weak<ErrorBookListCallback>([this, page, skip](
                                                      int code, const std::u16string& msg,
                                                      const std::vector<ErrorSubjectItem>& vec) {
                        emit SignalGetErrorBooks(code, msg, page.folder_id, vec,
                                                 page.increase_model, page.courseware_form_type,
                                                 skip);
                      }));
}

void CoursewareErrorBookContentInfo::SlotGetErrorBooks(int code, std::u16string msg, int folder_id,
                                                       ErrorSubjectItemVector vec,
                                                       int increase_mode, int courseware_form_type,
                                                       int index) {
  OnFilesReply(code, msg, folder_id, vec, increase_mode, courseware_form_type, index);
}

void CoursewareErrorBookContentInfo::RenameFile(int folder_id, int file_id,
                                                const std::u16string& file_name) {
  // The folder is not sent to the service; it only travels on to the reply signal, to say where
  // the cached item lies.
  ApiRenameErrorBook(
      file_id, UTF16ToUTF8(file_name),
      Weak([this, folder_id, file_id, file_name](int code, const std::u16string& msg) {
        emit SignalRenameFile(code, msg, folder_id, file_id, file_name);
      }));
}

void CoursewareErrorBookContentInfo::DeleteFile(int64_t folder_id, int64_t file_id) {
  ApiDeleteErrorBook(file_id, Weak([this, folder_id, file_id](int code, const std::u16string& msg) {
                       emit SignalDeleteFile(code, msg, folder_id, file_id);
                     }));
}
