#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/bill_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/one2one_call_info.h"
#include "lesson/core/lesson_window_functions.h"
#include "platform/nbase/weak_callback.h"

class ClassManager;

// The one-to-one lesson's way to the command hub: received texts are parsed and
// executed on the course-command thread in arrival order; at the end of a lesson
// the course detail decides between the evaluation and the income window.
class ClassOnlineManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using DetailCallback =
      std::function<void(int code, const std::u16string& message, const BillInfo& detail)>;
  // Requests the detail of a course; the callback runs on the UI-helper thread.
  using DetailRequest = std::function<void(int64_t course_id, DetailCallback callback)>;
  using TimedBox =
      std::function<void(const std::u16string& text, const std::u16string& title, int seconds)>;

  struct Ports {
    ClassManager* hub = nullptr;
    LessonWindowFunctions* windows = nullptr;
    DetailRequest detail_request;
    TimedBox timed_box;
  };

  static constexpr int kErrorBoxSeconds = 3;

  static ClassOnlineManager* GetInstance();
  // The detail request of the course-record API, filled at start-up.
  static void SetDetailRequest(DetailRequest request);

  explicit ClassOnlineManager(Ports ports);

  void SendCommand(int type, const void* first, const void* second);
  void StartSendLoop();
  void StopSendLoop();
  bool ParseCommands(const std::string& text, CommonCommandInfoVec* out);
  void ExecuteCommandsAsync(const CommonCommandInfoVec& records);
  void HandleDataAsync(const std::string& text);
  void SyncServerData(const std::string& url);
  void GetCourseDetail(int64_t course_id);
  void OnGetCourseDetail(int code, const std::u16string& message, const BillInfo& detail);
  void OpenLessonWindow(const One2OneCallInfo& info);
  bool IsLessonWindowOpen();

signals:
  void SignalSendCourseInfo(BillInfo detail);
  void SignalMsgError(std::u16string message);

public slots:
  void SlotSendCourseInfo(BillInfo detail);
  void SlotMsgError(std::u16string message);

private:
  Ports ports_;
};
