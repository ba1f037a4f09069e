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

#include "diagnostics/log/pipe_client.h"
#include "foundation/log_report_config.h"
#include "foundation/log_upload_config.h"

// Starts the log process and writes the log-process messages to it. Messages
// sent before the channel opens wait in order and go out ahead of command 0.
class LogProcessClientController : public std::enable_shared_from_this<LogProcessClientController> {
 public:
  static constexpr int kConnectAttempts = 51;

  static std::shared_ptr<LogProcessClientController> GetInstance();
  LogProcessClientController() = default;

  // Absolute path of the log process; by default "log_process" beside the program.
  void SetProgramPath(const std::u16string& path);
  void SetConnectPause(std::chrono::milliseconds pause);

  void Start(const std::u16string& folder, int number);
  void Send(int command, const std::string& ext);

  void SendApiSetting();
  void SendUploadSetting(const LogReportConfig& setting);
  void SendUploadApiSetting(const LogUploadConfig& setting);
  void SendClassState(int kind, const std::string& text);
  void SendUploadFile(const std::u16string& path);
  void SendClassOnlineLogDir(int64_t userId, const std::u16string& folder);

  bool IsConnected() const { return connected_; }
  std::u16string PipeName() const;

 private:
  void ConnectLoop(pid_t pid);
  bool OpenAndFlush(pid_t pid);
  void FlushLocked();

  std::u16string programPath_;
  std::u16string pipeName_;
  std::u16string logFolder_;
  int number_ = 0;
  std::chrono::milliseconds pause_{200};
  std::shared_ptr<PipeClient> pipe_;
  std::atomic<bool> connected_{false};
  std::deque<Json::Value> pending_;
  mutable std::mutex pendingLock_;
};

// Command 8 with the current credentials; the user id is read as a 32-bit number.
void SendLoginInfoToLogProcess(const std::string& userId);
