/*
 * Builds the table that connects the lesson's windows to the real managers and service calls, and
 * lets a test put another in its place. The singletons are looked up inside the functions, so
 * building the table touches none of them. Both bind functions write to the same
 * ClassImageManager, so the last one to run decides which callbacks and upload kind apply, and
 * binding belongs before queuing pictures. The table is replaced in place, so a reference obtained
 * earlier sees the new calls.
 */
#include "lesson/window/lesson_window_calls.h"

#include "lesson/core/api/class_online_api.h"
#include "lesson/core/api/course_record_api.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/upload_note_manager.h"

namespace {

// The uploader is shared, so the progress and picture-list callbacks get empty functions here;
// otherwise those of an earlier board binding would stay in place.
void BindErrorUploader(int64_t peer_id, LessonWindowCalls::ErrorUploadCallbacks callbacks) {
  ClassImageManager* uploader = ClassImageManager::GetInstance();
  uploader->SetUploadResultCallback(std::move(callbacks.on_result));
  uploader->SetFinishCallback(std::move(callbacks.on_finish));
  uploader->SetApiFailCallback(std::move(callbacks.on_api_fail));
  uploader->SetProgressCallback([](double) {});
  uploader->SetPictureListCallback([](std::vector<std::string>) {});
  uploader->SetPeerId(peer_id);
  uploader->uploadKind = ClassImageManager::PUK_QUESTION;
}

// Reset runs ahead of the setters so that nothing it clears can be one of the values bound below.
void BindPictureUploader(int64_t im_id, LessonWindowCalls::PictureUploadCallbacks callbacks) {
  ClassImageManager* uploader = ClassImageManager::GetInstance();
  uploader->Reset();
  uploader->SetFinishCallback(std::move(callbacks.on_finish));
  uploader->SetApiFailCallback(std::move(callbacks.on_api_fail));
  uploader->SetProgressCallback(std::move(callbacks.on_progress));
  uploader->SetPictureListCallback(std::move(callbacks.on_picture_list));
  uploader->SetImId(im_id);
  uploader->uploadKind = ClassImageManager::PUK_BOARD;
}

LessonWindowCalls RealCalls() {
  LessonWindowCalls calls;
  // The callback forms differ only in how they take their arguments.
  calls.get_phone_upload_url = &ClassOnlineApi::ApiGetPhoneUploadUrl;
  calls.add_course_summary = &ClassOnlineApi::ApiAddCourseSummary;
  calls.add_feedback = &CourseRecordApi::ApiAddFeedback;
  // The service call takes its callback first and the code second, the reverse of the table's
  // order, hence the wrapper.
  calls.toggle_scholar_appraise = [](int code, LessonWindowCalls::SuggestionCallback callback) {
    CourseRecordApi::ApiToggleScholarAppraise(
        [callback](int result, std::u16string message, int next_code, std::u16string text) {
          callback(result, message, next_code, text);
        },
        code);
  };
  calls.bind_error_uploader = &BindErrorUploader;
  calls.upload_error_pictures = [](const std::vector<std::u16string>& paths) {
    ClassImageManager::GetInstance()->AddErrorPictureTasks(paths);
  };
  calls.post_update_error_books = &ClassOnlineApi::PostUpdateErrorBooks;
  calls.send_command = [](int type, const void* first, const void* second) {
    ClassOnlineManager::GetInstance()->SendCommand(type, first, second);
  };
  calls.upload_notes = [](std::vector<UploadCourseware> notes) {
    UploadNoteManager::GetInstance()->UploadNotes(std::move(notes));
  };
  calls.change_price = &ClassOnlineApi::ApiChangePrice;
  calls.bind_picture_uploader = &BindPictureUploader;
  calls.upload_board_pictures = [](const std::vector<std::u16string>& paths, int first_page) {
    ClassImageManager::GetInstance()->AddTeachPictureTasks(paths, first_page);
  };
  calls.check_student_pictures = [] { ClassImageManager::GetInstance()->HeartCheck(); };
  return calls;
}

LessonWindowCalls& Table() {
  static LessonWindowCalls table = RealCalls();
  return table;
}

}  // namespace

// One member set is enough to make a table non-empty, and its other members then stay unset;
// calling an unset std::function throws. A new member has to be added to this test too, or a table
// holding only that member would be taken for empty and replaced by the real calls.
bool LessonWindowCalls::IsEmpty() const {
  return !get_phone_upload_url && !add_course_summary && !add_feedback &&
         !toggle_scholar_appraise && !bind_error_uploader && !upload_error_pictures &&
         !post_update_error_books && !send_command && !upload_notes && !change_price &&
         !bind_picture_uploader && !upload_board_pictures && !check_student_pictures;
}

const LessonWindowCalls& GetLessonWindowCalls() { return Table(); }

void SetLessonWindowCalls(const LessonWindowCalls& calls) {
  Table() = calls.IsEmpty() ? RealCalls() : calls;
}
