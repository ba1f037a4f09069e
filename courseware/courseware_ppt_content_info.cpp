/*
 * Sends the page, rename and delete requests for decks to the courseware service. A page reply is
 * emitted as SignalGetPPTs, whose slot passes it to the base model's OnFilesReply; rename and
 * delete replies go out as SignalRenameFile and SignalDeleteFile. Each reply closure captures the
 * ids and names of its request, because the reply itself does not bring them.
 */
#include "courseware/courseware_ppt_content_info.h"

#include "courseware/api/courseware_api.h"
#include "foundation/string_util.h"

CoursewarePPTContentInfo::CoursewarePPTContentInfo()
    : CoursewareKindModel(3, u"Get PPT Courseware Failed: {0},msg: {1}") {
  connect(this, &CoursewarePPTContentInfo::SignalGetPPTs, this,
          &CoursewarePPTContentInfo::SlotGetPPTs);
}

ObserverRemover CoursewarePPTContentInfo::RegisterGetPPTsCallback(const GetPPTsCallback& callback) {
  return AddFilesCallback(callback);
}

void CoursewarePPTContentInfo::RequestFilesPage(const PageRequest& page, int skip) {
  // The number of decks already held is the offset: with 20 cached for the folder, 20 is sent.
  // skip is not sent; it only travels with the reply to OnFilesReply.
  ApiGetPPTList(page.folder_id, cache_.Count(page.folder_id), kFilePageSize,
                Weak<PPTListCallback>([this, page, skip](int code, const std::u16string& msg,
                                                         const std::vector<H5DocItemInfo>& vec) {
                  emit SignalGetPPTs(code, msg, page.folder_id, vec, page.increase_model,
                                     page.courseware_form_type, skip);
                }));
}

void CoursewarePPTContentInfo::SlotGetPPTs(int code, std::u16string msg, int folder_id,
                                           H5DocItemInfoVec vec, int increase_mode,
                                           int courseware_form_type, int index) {
  OnFilesReply(code, msg, folder_id, vec, increase_mode, courseware_form_type, index);
}

void CoursewarePPTContentInfo::RenameFile(int folder_id, int file_id,
                                          const std::u16string& file_name) {
  ApiRenamePPT(file_id, UTF16ToUTF8(file_name),
               Weak([this, folder_id, file_id, file_name](int code, const std::u16string& msg) {
                 emit SignalRenameFile(code, msg, folder_id, file_id, file_name);
               }));
}

void CoursewarePPTContentInfo::DeleteFile(int64_t folder_id, int64_t file_id) {
  // The service call takes an int, so the id must fit in one; the signal still carries the full
  // 64-bit value.
  ApiDeletePPT(static_cast<int>(file_id),
               Weak([this, folder_id, file_id](int code, const std::u16string& msg) {
                 emit SignalDeleteFile(code, msg, folder_id, file_id);
               }));
}
