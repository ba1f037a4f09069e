/*
 * Connects the lesson core to the rest of the program through functions handed over at start.
 * StartLessonCore fills two slots of the main window's service table and gives the online-lesson
 * manager its way to ask for course details, while StartLessonManagers creates the two managers
 * and posts the clean-up of old downloads. Unrated courses travel from the API reply through a
 * task on the GUI thread to ShowEvaluateDialog.
 */
#include "lesson/core/lesson_core_start_up.h"

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "lesson/core/api/course_record_api.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_window_functions.h"
#include "lesson/core/sync_file.h"
#include "lesson/core/ui/evaluate_dialog.h"
#include "shell/main_window/main_window.h"
#include "service/api/upload_token_api.h"
#include "shell/main_window/main_window_services.h"

namespace {

// The reply handler only logs and filters; the dialog is built in a task posted to the GUI thread.
// That task captures its own copy of the records, because the handler's vector ends with the
// handler. An error code or an empty list opens nothing.
void GetUnappraisedCourses() {
  CourseRecordApi::ApiGetUnAppraiseCourses(
      [](int code, std::u16string, std::vector<BillInfo> records) {
        CLASS_ONLINE_LOG_LINE(CLT_O2O, u"unappraised courses: code {0}, {1} records")
            .AppendInt64(code)
            .AppendInt64(static_cast<int64_t>(records.size()));
        if (code == 0 && !records.empty()) {
          PostToGui([records] { ShowEvaluateDialog(records); });
        }
      });
}

void SetClassImagePaths() {
  ClassImageManager::GetInstance()->SetApiPaths({{"api_get_pic_page", "/weixin/getNextPageNum/"},
                                                 {"api_notify_local_page", "/weixin/check-num/"},
                                                 {"api_post_url", "/weixin/push-pic-url/"},
                                                 {"api_fetch_upload", "/weixin/fetch-upload/"},
                                                 {"api_upload_success", "/weixin/sync-success/"},
                                                 {"api_get_token", kUploadTokenPath}});
}

}  // namespace

void StartLessonManagers() {
  ClassManager::GetInstance();
  ClassOnlineManager::GetInstance();
  // Off the GUI thread, and ahead of any download of this run on that thread.
  PostTask(kThreadUiHelper, [] { SyncFile::RemoveLeftovers(); });
}

void StartLessonCore() {
  MainWindowServices& services = GetMainWindowServices();
  services.get_unappraised_courses.Set(&GetUnappraisedCourses);
  services.set_class_image_paths.Set(&SetClassImagePaths);
  // The inner lambda holds its own copy of callback, so it can still be called when the reply
  // arrives after the outer function has returned.
  ClassOnlineManager::SetDetailRequest(
      [](int64_t course_id, ClassOnlineManager::DetailCallback callback) {
        CourseRecordApi::ApiGetCourseDetail(
            course_id, [callback](int code, std::u16string message, BillInfo detail) {
              callback(code, message, detail);
            });
      });
}

bool ShowEvaluateDialog(const std::vector<BillInfo>& records) {
  MainWindow* main_window = GetMainWindow();
  // A missing form function has to be caught before the dialog exists: the constructor would
  // return early, and with no form to call SlotCloseSelf, closeEvent would refuse every attempt to
  // close the empty dialog.
  if (!main_window || records.empty() || !GetLessonWindowFunctions().makeEvaluateForm) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"evaluation dialog not opened: {0} records")
        .AppendInt64(static_cast<int64_t>(records.size()));
    return false;
  }
  // No owner is kept here: the dialog deletes itself on close through WA_DeleteOnClose, or goes
  // with its parent.
  auto* dialog = new EvaluateDialog(records, {}, main_window);
  dialog->setWindowModality(Qt::WindowModal);
  // The constructor's window flags name no window type, so the dialog sits inside its parent and
  // is moved in the parent's coordinates. In a main window of 1200 by 800 the 392 by 492 dialog
  // lands at 404, 154.
  dialog->move((main_window->width() - dialog->width()) / 2,
               (main_window->height() - dialog->height()) / 2);
  dialog->show();
  return true;
}
