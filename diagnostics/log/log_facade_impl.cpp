/*
 * Sets up and trims the log files and uploads them on request. An upload collects the logs into a
 * temporary file, sends that file, then reports the resulting URL. The program log and the lesson
 * log share this path through UploadLogEvent. A lesson upload first derives its record from the
 * log's file name, and an atomic flag lets one run at a time. Background work holds weak or shared
 * pointers to the impl, so the impl must be owned by a shared_ptr.
 */
#include "diagnostics/log/log_facade_impl.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "diagnostics/log/log_third_party.h"
#include "foundation/critical_section_holder.h"
#include "foundation/file_util.h"
#include "foundation/log_class_online.h"
#include "foundation/log_common.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/time_value.h"

namespace {

std::u16string FolderOf(const std::u16string& path) {
  std::u16string folder;
  GetDirectoryFromPath(path, folder);
  return folder;
}

// The part after the last separator; the whole text when it has none.
std::u16string NameOf(const std::u16string& path) {
  std::u16string name = path;
  GetFileNameFromPath(path, name);
  return name;
}

// How a lesson kind names its upload and its report.
struct LessonLogKind {
  // Compared with the fifth part of the lesson log's file name.
  const char16_t* kind;
  const char* type;
  // The role, "tea" or "stu", is appended to this, giving for example "online-call-log-stu".
  const char* content;
  const char* filePrefix;
};

constexpr LessonLogKind kLessonLogKinds[] = {
    {u"o2o", "online-course", "online-course-log-", "online_course_log_"},
    {u"banke", "series-course", "series-course-log-", "series_course_log_"},
    {u"call", "online-call", "online-call-log-", "online_call_log_"},
};

// The match is exact; an unknown kind gives nullptr, and the lesson log is then not uploaded.
const LessonLogKind* FindLessonLogKind(const std::u16string& kind) {
  for (const LessonLogKind& entry : kLessonLogKinds) {
    if (kind == entry.kind) {
      return &entry;
    }
  }
  return nullptr;
}

// Clears the lesson log's file only while it is still the one that was
// uploaded, so that a lesson started meanwhile keeps its own log.
void ClearClassOnlineLogFile(const std::u16string& uploaded) {
  LogSingletonImpl& log = LogClassOnline::GetInstance().Impl();
  // Held across both the comparison and the clearing, so another thread that takes the lock cannot
  // put a new path in between.
  CriticalSectionHolder hold(log.Lock());
  if (log.FilePathLocked() == uploaded) {
    log.SetFilePath(std::u16string());
  }
}

}  // namespace

// Has to run before UploadProgramLog, which places its copy in log_dir_. Each call also starts a
// trim chain of its own.
void LogFacadeImpl::SetLogDir(const std::u16string& dir) {
  log_dir_ = dir;
  CreateDirectoryRecursive(dir);
  LogCommon::GetInstance().Impl().SetLevel(LV_INF);
  LogCommon::GetInstance().Impl().SetFilePath(dir + u"log.txt");
  LogNim::GetInstance().PrepareLogFiles(dir);
  const std::u16string signallingLog = dir + u"AgoraSignalling.log";
  CreateDirectoryRecursive(FolderOf(signallingLog));
  LogAgora::GetInstance().SetSignallingLogPath(signallingLog);
  LogAgora::GetInstance().PrepareLogFiles(dir);
  PostTrim(0);
}

void LogFacadeImpl::PostTrim(int64_t delayUs) {
  // A waiting trim does not keep the impl alive; once the impl is gone the task does nothing and
  // the chain ends.
  std::weak_ptr<LogFacadeImpl> weak = weak_from_this();
  StdClosure trim = [weak]() {
    if (auto self = weak.lock()) {
      self->TrimLogs();
    }
  };
  if (delayUs == 0) {
    PostTask(kThreadMoreTaskHelper, std::move(trim));
  } else {
    PostDelayedTask(kThreadMoreTaskHelper, std::move(trim), delayUs);
  }
}

void LogFacadeImpl::TrimLogs() {
  LogCommon::GetInstance().Impl().TrimToTail(kLogTailBytes);
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  LogNim::GetInstance().TrimOldFiles(kLogTailBytes, now);
  LogAgora::GetInstance().TrimOldFiles(kLogTailBytes, now);
  // Posted after the work is done, so runs of one chain do not overlap and the delay counts from
  // the end of a run.
  PostTrim(kTrimEveryUs);
}

// Runs in steps: collect, write, upload, report. Each step starts only if the one before it
// succeeded, and each way out calls done if it is set. The callbacks copy record and done because
// they can outlive this call.
void LogFacadeImpl::UploadLogEvent(const ClientLogEvent& record,
                                   const std::vector<LogSingletonInterface*>& logs,
                                   LogUploadDone done) {
  const std::u16string source = record.useSourceFile ? record.sourceFile : std::u16string();
  std::string text;
  for (LogSingletonInterface* log : logs) {
    if (log != nullptr) {
      log->CollectLog(text, source);
    }
  }
  if (WriteStringToFile(record.uploadFile, text) < 0) {
    // Told to the caller, so that a lesson upload does not stay marked as running.
    LOG_LINE(LV_WAR, u"log upload cannot write {0}").Append(record.uploadFile);
    if (done) {
      done(false, "write upload file failed");
    }
    return;
  }
  UploadLogFile(record.uploadFile, [record, done](bool ok, const std::string& urlOrError) {
    // The temporary copy is removed whether or not the upload worked; another attempt collects the
    // logs again.
    DeleteFilePath(record.uploadFile);
    if (!ok) {
      if (done) {
        done(false, urlOrError);
      }
      return;
    }
    LogReportParams params = ClientLogEventToParams(record);
    // On success the second argument holds the URL of the uploaded file, on failure an error text.
    params[GetLogUrlsKey()] = urlOrError;
    const std::string reportPath = GetReportApiSetting().api_path;
    PostUploadLog(params, [record, done, reportPath](const ApiResult& result) {
      if (!result.IsSuccess()) {
        if (done) {
          done(false, reportPath + " failed");
        }
        return;
      }
      // The original is deleted only after the report has succeeded. UploadProgramLog sets no
      // source file, so the running program log is left alone.
      if (!record.sourceFile.empty()) {
        DeleteFilePath(record.sourceFile);
      }
      if (done) {
        done(true, std::string());
      }
    });
  });
}

void LogFacadeImpl::UploadProgramLog(int64_t id, const std::string& content) {
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  ClientLogEvent record;
  // With id 42 and a time of 1700000000000 ms the name is PCLOG_normal_1700000000000_42.log; the
  // time keeps the copies of repeated uploads apart.
  record.uploadFile = log_dir_ + FormatWString(u"PCLOG_normal_%lld_%I64d.log", nowMs, id);
  record.bizId = std::to_string(id);
  record.content = content;
  record.source = "PC";
  // Collecting reads the whole log: never on the caller's (GUI) thread.
  std::thread([self = shared_from_this(), record]() {
    self->UploadLogEvent(record, {&LogCommon::GetInstance()}, LogUploadDone());
  }).detach();
}

void LogFacadeImpl::UploadClassOnlineLogAsync() {
  // exchange tests and sets the flag in one step, so two callers cannot both start. A request that
  // finds an upload running returns at once and is not queued.
  if (lesson_upload_running_.exchange(true)) {
    return;
  }
  std::thread([self = shared_from_this()]() { self->UploadClassOnlineLog(); }).detach();
}

void LogFacadeImpl::UploadClassOnlineLog() {
  ClientLogEvent record;
  record.source = "PC";
  // Taken once: the completion callback compares against this path to tell whether a new lesson
  // has begun meanwhile.
  const std::u16string path = LogClassOnline::GetInstance().Impl().GetFilePath();
  if (!PrepareClassOnlineLogUpload(record, path)) {
    ClearClassOnlineLogFile(path);
    // The flag must be reset on each way out, or no later lesson log would be uploaded.
    lesson_upload_running_ = false;
    return;
  }
  std::weak_ptr<LogFacadeImpl> weak = weak_from_this();
  UploadLogEvent(record, {&LogClassOnline::GetInstance()}, [weak, path](bool, const std::string&) {
    // The path is cleared before the flag is reset; in the other order a new request could pick up
    // the same file again.
    ClearClassOnlineLogFile(path);
    if (auto self = weak.lock()) {
      self->lesson_upload_running_ = false;
    }
  });
}

bool LogFacadeImpl::PrepareClassOnlineLogUpload(ClientLogEvent& record,
                                                const std::u16string& path) {
  TimeFields now;
  TimeValue::Now().ToFields(now, true);
  return PrepareClassOnlineLogUpload(record, path, now);
}

// Splits the file name at "_": part 0 is the course, part 3 the user, part 4 the kind. For
// 12_a_b_34_banke_56_78.log in a "tea" folder at 2024-01-02 03:04:05, the upload is named
// series_course_log_tea_pc_12_56_78_20240102_030405_34.log.
bool LogFacadeImpl::PrepareClassOnlineLogUpload(ClientLogEvent& record, const std::u16string& path,
                                                const TimeFields& localNow) {
  std::u16string name = NameOf(path);
  // The extension has to go before the split, or a last part such as "o2o.log" would match no
  // kind. The size check keeps the subtraction from wrapping around.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, u".log") == 0) {
    name.resize(name.size() - 4);
  }
  std::vector<std::u16string> parts;
  SplitStringW(name, u"_", parts);
  // Parts 0, 3 and 4 are read below, so at least five are needed.
  if (parts.size() < 5) {
    return false;
  }
  const LessonLogKind* kind = FindLessonLogKind(parts[4]);
  if (kind == nullptr) {
    return false;
  }
  const std::u16string folder = FolderOf(path);
  const std::string role =
      (folder.find(u"tea") != std::u16string::npos || name.find(u"tea") != std::u16string::npos)
          ? "tea"
          : "stu";
  const std::string courseId = UTF16ToUTF8(parts[0]);
  const std::string userId = UTF16ToUTF8(parts[3]);
  const std::string time =
      FormatString("%04d%02d%02d_%02d%02d%02d", localNow.year, localNow.month,
                   localNow.day_of_month, localNow.hour, localNow.minute, localNow.second);
  std::string middle = courseId + "_";
  if (parts[4] == u"banke") {
    // Parts 5 and 6 need seven parts in all; with fewer, both ids become "0" and the middle of the
    // name reads, for example, 12_0_0_.
    const bool named = parts.size() >= 7;
    record.bizId = named ? UTF16ToUTF8(parts[5]) : "0";
    record.param1 = named ? UTF16ToUTF8(parts[6]) : "0";
    middle += record.bizId + "_" + record.param1 + "_";
  }
  // Setting the source file is what makes UploadLogEvent delete the lesson log after a successful
  // report.
  record.sourceFile = path;
  record.courseId = courseId;
  record.type = kind->type;
  record.content = kind->content + role;
  record.uploadFile = folder + UTF8ToUTF16(kind->filePrefix + role + "_pc_" + middle + time + "_" +
                                           userId + ".log");
  record.source = "PC";
  return true;
}
