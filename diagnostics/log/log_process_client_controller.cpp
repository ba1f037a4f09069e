/*
 * Launches a separate log process and feeds it JSON messages over a named pipe. Start picks the
 * pipe name, launches the process with it and leaves a detached thread to try the connection.
 * Until that succeeds, Send only fills the pending queue; the opening step then drains the queue
 * and marks the channel as connected, all under pending_lock_. The other senders build an
 * extension text and pass it through Send, so they can be called before or after the channel
 * opens. Settings that Start or its thread reads must be in place before Start is called.
 */
#include "diagnostics/log/log_process_client_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_process_message.h"
#include "foundation/styled_json.h"
#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "foundation/process_util.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "service/api_settings.h"

namespace {

std::u16string DefaultProgramPath() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath("log_process")
      .toStdU16String();
}

// An unguessable name: another local user must not be able to claim it first.
std::u16string RandomPipeName() {
  return u"Pipe" + QString::number(QRandomGenerator::system()->generate64(), 16).toStdU16String();
}

// 30 days of 86400 seconds.
constexpr int64_t kRecentDumpSeconds = 2592000;

// The numbers of a dump name up to its first ".": "-" and "." end a number
// (an empty one counts 0), other characters are skipped.
std::vector<int64_t> NumbersOfDumpName(const std::u16string& name) {
  // The cap stops a long run of digits from overflowing: the largest step is 1000000000000 * 10 +
  // 9, far below the int64_t limit.
  constexpr int64_t kCap = 1000000000000LL;
  std::vector<int64_t> numbers;
  int64_t current = 0;
  for (const char16_t c : name) {
    if (c >= u'0' && c <= u'9') {
      current = std::min(kCap, current * 10 + (c - u'0'));
    } else if (c == u'-' || c == u'.') {
      numbers.push_back(current);
      current = 0;
      if (c == u'.') {
        break;
      }
    }
  }
  // A number is stored only when its "-" or "." is reached, so "2024-3-5-1015.dmp" gives 2024, 3,
  // 5, 1015, while the same name without a "." gives just the first three.
  return numbers;
}

}  // namespace

bool IsRecentCrashDump(const std::u16string& path, int64_t nowSeconds) {
  std::u16string name = path;
  GetFileNameFromPath(path, name);
  const std::vector<int64_t> numbers = NumbersOfDumpName(name);
  if (numbers.size() < 4) {
    return false;
  }
  const TimeValue midnight =
      TimeValue::FromDateTime(true, static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                              static_cast<int>(numbers[2]), 0, 0, 0, 0);
  if (midnight.IsNull()) {
    return false;
  }
  // Measured from the start of the named day, not from the time in the name. Exactly 2592000
  // seconds either way still counts; the lower bound accepts dumps dated ahead of the clock.
  const int64_t apart = nowSeconds - midnight.ToTimeT();
  return apart <= kRecentDumpSeconds && apart >= -kRecentDumpSeconds;
}

std::shared_ptr<LogProcessClientController> LogProcessClientController::GetInstance() {
  // Must be owned by a shared_ptr, because Start and InitLogReport call shared_from_this.
  static const auto instance = std::make_shared<LogProcessClientController>();
  return instance;
}

void LogProcessClientController::SetProgramPath(const std::u16string& path) {
  program_path_ = path;
}

// The connecting thread reads the pause without a lock, so set it before Start.
void LogProcessClientController::SetConnectPause(std::chrono::milliseconds pause) {
  pause_ = pause;
}

void LogProcessClientController::SetConfigFile(const std::u16string& path) { config_file_ = path; }

// Locked because the connecting thread reads the name while another thread may be in Start.
std::u16string LogProcessClientController::PipeName() const {
  std::lock_guard<std::mutex> hold(pending_lock_);
  return pipe_name_;
}

void LogProcessClientController::Start(const std::u16string& folder, int number) {
  {
    std::lock_guard<std::mutex> hold(pending_lock_);
    log_folder_ = folder;
    number_ = number;
    // Chosen before the launch, since both sides need the same name: the process gets it as its
    // first argument and ConnectLoop connects to it.
    pipe_name_ = RandomPipeName();
  }
  const std::u16string program = program_path_.empty() ? DefaultProgramPath() : program_path_;
  QStringList arguments{QString::fromStdU16String(pipe_name_), QString::fromStdU16String(folder),
                        QString::number(number)};
  if (!config_file_.empty()) {
    arguments << QString::fromStdU16String(config_file_);
  }
  qint64 pid = 0;
  // On failure no connecting thread is started, and messages that are already queued stay queued.
  if (!StartDetachedProcess(QString::fromStdU16String(program), arguments, &pid)) {
    LOG_LINE(LV_INF, u"Create Client Log Process Failed");
    return;
  }
  // Created before the thread starts, so OpenAndFlush can use it without a null check.
  if (!pipe_) {
    pipe_ = std::make_shared<PipeClient>();
  }
  std::weak_ptr<LogProcessClientController> weak = shared_from_this();
  std::thread([weak, pid]() {
    // The weak pointer matters only until the thread gets going; from here self keeps the
    // controller alive for the whole loop.
    if (auto self = weak.lock()) {
      self->ConnectLoop(static_cast<pid_t>(pid));
    }
  }).detach();
}

// The new process may need time to open its end, so failed attempts are repeated. With the default
// pause of 200 ms, 51 attempts spend about 10.2 seconds sleeping. After a timeout messages go on
// queueing, as connected_ is still unset.
void LogProcessClientController::ConnectLoop(pid_t pid) {
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (OpenAndFlush(pid)) {
      return;
    }
    std::this_thread::sleep_for(pause_);
  }
  LOG_LINE(LV_INF, u"Waiting Server time out");
}

// Queued messages and then command 0 go out before anyone else may write.
bool LogProcessClientController::OpenAndFlush(pid_t pid) {
  // Connect runs without pending_lock_, so that senders can queue meanwhile. PipeName takes that
  // same non-recursive mutex, so holding it here would deadlock.
  if (!pipe_->Connect(PipeName(), pid)) {
    return false;
  }
  // Held until connected_ is set: a concurrent Send either queues before the flush or writes after
  // command 0, so no message is stranded or out of order.
  std::lock_guard<std::mutex> hold(pending_lock_);
  FlushLocked();
  pipe_->Write(StyledJsonText(MakeLogProcessMessage(kLogCmdConnected, "")));
  connected_ = true;
  return true;
}

// The caller must hold pending_lock_.
void LogProcessClientController::FlushLocked() {
  while (!pending_.empty()) {
    pipe_->Write(StyledJsonText(pending_.front()));
    pending_.pop_front();
  }
}

// Usable from several threads. A text over the limit is dropped without a log line or an error to
// the caller.
void LogProcessClientController::Send(int command, const std::string& ext) {
  if (!LogProcessExtFits(ext)) {
    return;
  }
  Json::Value message = MakeLogProcessMessage(command, ext);
  // Covers the write as well as the test, so two senders cannot write to the pipe at the same
  // time.
  std::lock_guard<std::mutex> hold(pending_lock_);
  if (!connected_) {
    pending_.push_back(std::move(message));
    return;
  }
  FlushLocked();
  pipe_->Write(StyledJsonText(message));
}

// Takes a snapshot of the settings; a later change reaches the log process only through another
// call.
void LogProcessClientController::SendApiSetting() {
  LogProcessApiSetting setting;
  setting.port = ApiSettings::port;
  setting.signKey = ApiSettings::sign_key;
  setting.context = ApiSettings::context;
  setting.innerVersion = ApiSettings::inner_version;
  setting.version = ApiSettings::version;
  setting.serverVersion = ApiSettings::server_version;
  setting.apiHost = AppConfig::GetApiHost();
  Send(kLogCmdApiSetting, ExtOfApiSetting(setting));
}

void LogProcessClientController::SendUploadSetting(const LogReportConfig& setting) {
  Send(kLogCmdReportSetting, ExtOfReportSetting(setting.api_path, setting.method));
}

void LogProcessClientController::SendUploadApiSetting(const LogUploadConfig& setting) {
  Send(kLogCmdUploadApiSetting,
       ExtOfUploadApiSetting(setting.token_api_path, setting.option, setting.file_field_name,
                             setting.extra_fields));
}

// Kinds 1 to 4 map to commands 3 to 6, so kind 2 sends command 4. Text is used for kind 1 alone,
// and other kinds send nothing.
void LogProcessClientController::SendClassState(int kind, const std::string& text) {
  switch (kind) {
    case 1:
      Send(kLogCmdClassLogFile, ExtOfClassLogFile(text));
      break;
    case 2:
      Send(kLogCmdVendorNim, "");
      break;
    case 3:
      Send(kLogCmdVendorAgora, "");
      break;
    case 4:
      Send(kLogCmdVendorZego, "");
      break;
    default:
      break;
  }
}

void LogProcessClientController::SendUploadFile(const std::u16string& path) {
  Send(kLogCmdUploadFile, ExtOfUploadFile(UTF16ToUTF8(path)));
}

void LogProcessClientController::SendClassOnlineLogDir(int64_t userId,
                                                       const std::u16string& folder) {
  Send(kLogCmdClassLogDir, ExtOfClassLogDir(userId, UTF16ToUTF8(folder)));
}

void LogProcessClientController::UploadCrashDumps(const std::u16string& folder) {
  const QStringList names =
      QDir(QString::fromStdU16String(folder)).entryList({"*.dmp"}, QDir::Files);
  std::vector<std::u16string> paths;
  for (const QString& name : names) {
    // The name is appended directly, so folder must end with a separator.
    paths.push_back(folder + name.toStdU16String());
  }
  // Dumps are named by their date and time: the newest first.
  std::sort(paths.begin(), paths.end(), std::greater<std::u16string>());
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  int handedOver = 0;
  for (const std::u16string& path : paths) {
    // Only recent dumps use up a place. With one old and four recent dumps, three recent ones are
    // sent, and the fourth and the old one are renamed.
    if (handedOver < kCrashDumpsHandedOver && IsRecentCrashDump(path, now)) {
      SendUploadFile(path);
      ++handedOver;
      continue;
    }
    if (FilePathExists(path, false)) {
      std::u16string kept = path;
      // Replaces the last letter, turning ".dmp" into ".dmn", which the "*.dmp" filter no longer
      // matches.
      kept.back() = u'n';
      std::rename(UTF16ToUTF8(path).c_str(), UTF16ToUTF8(kept).c_str());
    }
  }
}

void LogProcessClientController::InitLogReport(const LogReportInfo& info) {
  std::weak_ptr<LogProcessClientController> weak = shared_from_this();
  // The sink holds the controller weakly, so the facade does not keep it alive, and info is
  // copied, so later changes to it need a new call.
  LogFacade::GetInstance().SetLogSink([weak, info](int level, const std::u16string& line) {
    const auto self = weak.lock();
    // Lines of level 0 and lines logged while reporting is off are skipped, not queued for later.
    if (!self || level == 0 || !self->log_report_enabled_) {
      return;
    }
    self->Send(kLogCmdLogLine, ExtOfLogLine(level, UTF16ToUTF8(line), info,
                                            AppConfig::GetAppKey("BURIALPOINT_SECRET_KEY")));
  });
}

// Reads auth and token at the moment of the call, so they must be set beforehand and sent again
// after a change.
void SendLoginInfoToLogProcess(const std::string& userId) {
  // A provisional id before sign-in is above the 32-bit range.
  int64_t id = 0;
  StringToInt64(userId, &id);
  LogProcessClientController::GetInstance()->Send(
      kLogCmdLoginInfo, ExtOfLoginInfo(ApiSettings::GetAuth(), ApiSettings::GetToken(), id));
  // The credentials themselves never reach the log.
  LOG_LINE(LV_INF, u"CApiLogin::ApiLogin auth: {0}, token: {1}")
      .AppendString("***")
      .AppendString("***");
}
