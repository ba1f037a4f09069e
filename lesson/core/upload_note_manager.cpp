/*
 * Sends queued notes through a chain of callbacks. UploadNext takes the front note, a token is
 * requested for it, the upload runs on a thread of its own, and the result returns to the GUI
 * thread, where the note is registered and the next one started. The queue is shared under lock_,
 * while the note in progress travels as a copy inside the callbacks.
 */
#include "lesson/core/upload_note_manager.h"

#include <thread>

#include "foundation/class_online_log_line.h"
#include "foundation/critical_section_holder.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "service/api/upload_token_api.h"
#include "service/api_request.h"
#include "service/api_result.h"

UploadNoteManager* UploadNoteManager::GetInstance() {
  // A new uploader object serves each file and ends with the statement, which relies on the rule
  // that done runs before the upload call returns.
  static UploadNoteManager manager([](const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
    QiniuMultiUpload().UploadFile(info, done);
  });
  return &manager;
}

UploadNoteManager::UploadNoteManager(Uploader upload) : upload_(std::move(upload)) {}

UploadNoteManager::~UploadNoteManager() {
  CriticalSectionHolder hold(lock_);
  queue_.clear();
}

void UploadNoteManager::UploadNotes(std::vector<UploadCourseware> notes) {
  for (const UploadCourseware& note : notes) {
    AddNote(note);
  }
  // Runs even for an empty list, and then takes up a note still waiting from before.
  UploadNext();
}

void UploadNoteManager::AddNote(const UploadCourseware& note) {
  CriticalSectionHolder hold(lock_);
  queue_.push_back(note);
}

void UploadNoteManager::UploadNext() {
  UploadCourseware note;
  // PopNote has released the lock by the time the request goes out, so a callback can queue or
  // take notes without meeting a held lock.
  if (PopNote(&note)) {
    UploadNote(note);
  }
}

// Reading and removing the front note under one lock keeps two callers from taking the same one.
// On an empty queue *note stays as it was.
bool UploadNoteManager::PopNote(UploadCourseware* note) {
  CriticalSectionHolder hold(lock_);
  if (queue_.empty()) {
    return false;
  }
  *note = queue_.front();
  queue_.pop_front();
  return true;
}

void UploadNoteManager::UploadNote(const UploadCourseware& note) {
  // The note is captured by value because the reference points to a local of UploadNext, which may
  // be gone when the reply comes. The weak wrapper drops the reply once the manager no longer
  // exists.
  ApiGetUploadToken(note.file_name,
                    ToWeakCallback([this, note](int code, std::u16string, std::string base_url,
                                                std::string token) {
                      OnGetUploadToken(note, code, base_url, token);
                    }));
}

// A failed token ends the chain without a word; the queued notes wait for the
// next start.
void UploadNoteManager::OnGetUploadToken(const UploadCourseware& note, int code,
                                         const std::string& base_url, const std::string& token) {
  if (code != 0) {
    return;
  }
  QiNiuUploadInfo info;
  // The key has to be the same name the token was requested for, here converted to UTF-16.
  info.key = UTF8ToUTF16(note.file_name);
  info.filePath = note.file_path;
  info.token = token;
  info.baseUrl = base_url;
  UploadDoneCallback done =
      WeakOnGui<UploadDoneCallback>(*this, [this, note](bool success, const std::string& url) {
        OnUploadToQiniuEnd(note, success, url);
      });
  // The upload may outlast the manager (it lives until the statics go at exit):
  // the thread holds its own uploader and reaches the manager only on the GUI thread.
  std::thread([upload = upload_, info, done] { upload(info, done); }).detach();
}

void UploadNoteManager::OnUploadToQiniuEnd(const UploadCourseware& note, bool success,
                                           const std::string& url) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"upload one2one courseware file result {0}, url {1}")
      .AppendInt64(success ? 1 : 0)
      .AppendText(url);
  if (success) {
    ApiRequest request;
    request.method = ApiRequest::Method::kPost;
    request.path = RegistrationPath(note);
    request.params = {{"type", note.type}, {"content", url}, {"key", std::to_string(note.page)}};
    // The handler is static, so the registration reply does not need the manager.
    SendApiRequest(request, &UploadNoteManager::OnAddCourseResourceEnd);
  }
  // The chain goes on whether or not this upload succeeded; a failed note is not put back in the
  // queue.
  UploadNext();
}

void UploadNoteManager::OnAddCourseResourceEnd(const ApiResult& result) {
  // A reply with code 0 whose body could not be parsed counts as a failure too.
  if (result.code != 0 || !result.parsed) {
    LOG_LINE(LV_ERR, u"Upload Note Failed:{0}, {1}")
        .AppendInt64(result.code)
        .AppendString(result.GetMsg());
    return;
  }
  LOG_LINE(LV_INF, u"Upload Note Success");
}

// Course 42 gives "/course-resource/d25/add-or-update/42/online-course".
std::string UploadNoteManager::RegistrationPath(const UploadCourseware& note) {
  return "/course-resource/d25/add-or-update/" + std::to_string(note.course_id) + "/online-course";
}
