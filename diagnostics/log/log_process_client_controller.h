#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <json/value.h>

#include "diagnostics/log/log_report_info.h"
#include "diagnostics/log/pipe_client.h"
#include "foundation/log_report_config.h"
#include "foundation/log_upload_config.h"

// Starts the log process and writes the log-process messages to it. Messages
// sent before the channel opens wait in order and go out ahead of command 0.
class LogProcessClientController : public std::enable_shared_from_this<LogProcessClientController> {
public:
  static constexpr int kConnectAttempts = 51;
  static constexpr int kCrashDumpsHandedOver = 3;

  static std::shared_ptr<LogProcessClientController> GetInstance();
  LogProcessClientController() = default;

  // Absolute path of the log process; by default "log_process" beside the program.
  void SetProgramPath(const std::u16string& path);
  void SetConnectPause(std::chrono::milliseconds pause);
  // The configuration file the program runs with; the log process reads its hosts from it too.
  void SetConfigFile(const std::u16string& path);

  void Start(const std::u16string& folder, int number);
  void Send(int command, const std::string& ext);

  void SendApiSetting();
  void SendUploadSetting(const LogReportConfig& setting);
  void SendUploadApiSetting(const LogUploadConfig& setting);
  void SendClassState(int kind, const std::string& text);
  void SendUploadFile(const std::u16string& path);
  void SendClassOnlineLogDir(int64_t userId, const std::u16string& folder);
  // Hands the three newest dumps of the last 30 days to the log process and
  // renames every other "*.dmp" in folder to "*.dmn", so it is never listed again.
  void UploadCrashDumps(const std::u16string& folder);

  // Gives every log line to the log process (command 13) while reporting is on;
  // nothing turns it on by default.
  void InitLogReport(const LogReportInfo& info);
  void SetLogReportEnabled(bool enabled) { log_report_enabled_ = enabled; }

  bool IsConnected() const { return connected_; }
  std::u16string PipeName() const;

private:
  void ConnectLoop(pid_t pid);
  bool OpenAndFlush(pid_t pid);
  void FlushLocked();

  std::u16string program_path_;
  std::u16string config_file_;
  std::u16string pipe_name_;
  std::u16string log_folder_;
  int number_ = 0;
  std::chrono::milliseconds pause_{200};
  std::shared_ptr<PipeClient> pipe_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> log_report_enabled_{false};
  std::deque<Json::Value> pending_;
  mutable std::mutex pending_lock_;
};

// Command 8 with the current credentials; the user id is read as a 32-bit number.
void SendLoginInfoToLogProcess(const std::string& userId);

// A dump named "<year>-<month>-<day>-<time>.dmp" whose day lies within 30 days
// of now (Unix seconds), in either direction.
bool IsRecentCrashDump(const std::u16string& path, int64_t nowSeconds);
