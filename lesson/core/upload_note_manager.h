#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/critical_section_lock.h"
#include "lesson/core/upload_courseware.h"
#include "platform/nbase/weak_callback.h"
#include "service/transfer/qiniu_multi_upload.h"

class ApiResult;

// Uploads lesson notes to the cloud store one after the other and registers
// each with its course. Callers get nothing back; every outcome is logged.
class UploadNoteManager : public nbase::SupportWeakCallback {
public:
  // Uploads on the calling thread; done runs before it returns.
  using Uploader = std::function<void(const QiNiuUploadInfo& info, const UploadDoneCallback& done)>;

  static UploadNoteManager* GetInstance();

  explicit UploadNoteManager(Uploader upload);
  ~UploadNoteManager() override;

  // Queues the records in order, then starts the front one.
  void UploadNotes(std::vector<UploadCourseware> notes);
  void AddNote(const UploadCourseware& note);
  void UploadNext();

  // The registration path of a note.
  static std::string RegistrationPath(const UploadCourseware& note);

private:
  bool PopNote(UploadCourseware* note);
  void UploadNote(const UploadCourseware& note);
  void OnGetUploadToken(const UploadCourseware& note, int code, const std::string& base_url,
                        const std::string& token);
  void OnUploadToQiniuEnd(const UploadCourseware& note, bool success, const std::string& url);
  static void OnAddCourseResourceEnd(const ApiResult& result);

  Uploader upload_;
  std::deque<UploadCourseware> queue_;
  CriticalSectionLock lock_;
};
