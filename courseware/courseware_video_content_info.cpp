/*
 * Sends the page, rename and delete requests for teaching videos to the courseware service. A page
 * reply passes through SignalGetVideos and its slot to the base model's OnFilesReply, while rename
 * and delete replies are emitted directly as signals that tell which file they concern. Paging
 * depends on the cache: the last video held for the folder decides where the next page begins.
 */
#include "courseware/courseware_video_content_info.h"

#include "courseware/api/courseware_api.h"
#include "foundation/string_util.h"

CoursewareVideoContentInfo::CoursewareVideoContentInfo()
    : CoursewareKindModel(2, u"Get Video Courseware Failed: {0},msg: {1}") {
  connect(this, &CoursewareVideoContentInfo::SignalGetVideos, this,
          &CoursewareVideoContentInfo::SlotGetVideos);
}

ObserverRemover CoursewareVideoContentInfo::RegisterGetVideosCallback(
    const GetVideosCallback& callback) {
  return AddFilesCallback(callback);
}

void CoursewareVideoContentInfo::RequestFilesPage(const PageRequest& page, int skip) {
  // The service pages videos by the last id held, not by an offset.
  const CourseVideoItemInfo* last = cache_.Last(page.folder_id);
  // last is read only while the call is made and is not captured, as the cache may change before
  // the reply. If the last video held has id 50, 50 is sent; with none held, 0 is sent.
  ApiGetVideoList(page.folder_id, last == nullptr ? 0 : last->id, kFilePageSize,
                  Weak<VideoListCallback>([this, page, skip](
                                              int code, const std::u16string& msg,
                                              const std::vector<CourseVideoItemInfo>& vec) {
                    // skip makes the round trip unchanged, so the slot sees the value that
                    // belonged to this request.
                    emit SignalGetVideos(code, msg, page.folder_id, vec, page.increase_model,
                                         page.courseware_form_type, skip);
                  }));
}

void CoursewareVideoContentInfo::SlotGetVideos(int code, std::u16string msg, int folder_id,
                                               VideoItemInfoVec vec, int increase_mode,
                                               int courseware_form_type, int index) {
  OnFilesReply(code, msg, folder_id, vec, increase_mode, courseware_form_type, index);
}

void CoursewareVideoContentInfo::RenameFile(int folder_id, int file_id,
                                            const std::u16string& file_name) {
  // The service gets the name in UTF-8, while the signal repeats the UTF-16 text of the request.
  ApiRenameVideo(file_id, UTF16ToUTF8(file_name),
                 Weak([this, folder_id, file_id, file_name](int code, const std::u16string& msg) {
                   emit SignalRenameFile(code, msg, folder_id, file_id, file_name);
                 }));
}

void CoursewareVideoContentInfo::DeleteFile(int64_t folder_id, int64_t file_id) {
  // The id is narrowed to int for the service, so it must fit in one.
  ApiDeleteEducationVideo(static_cast<int>(file_id),
                          Weak([this, folder_id, file_id](int code, const std::u16string& msg) {
                            emit SignalDeleteFile(code, msg, folder_id, file_id);
                          }));
}
