#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <json/value.h>

#include "diagnostics/log/log_report_info.h"

// Commands that the program writes to the log process; the channel is one-way.
enum LogProcessCommand {
  kLogCmdConnected = 0,
  kLogCmdUploadFile = 1,
  kLogCmdClassLogFile = 3,
  kLogCmdVendorNim = 4,
  kLogCmdVendorAgora = 5,
  kLogCmdVendorZego = 6,
  kLogCmdClassLogDir = 7,
  kLogCmdLoginInfo = 8,
  kLogCmdApiSetting = 9,
  kLogCmdReportSetting = 10,
  kLogCmdUploadApiSetting = 11,
  kLogCmdLogLine = 13,
};

// Longer extension texts are dropped; exactly this many bytes still pass.
constexpr size_t kLogProcessExtLimit = 1024;

// {"command", "ext"} with ext as an escaped string.
Json::Value MakeLogProcessMessage(int command, const std::string& ext);
bool LogProcessExtFits(const std::string& ext);

struct LogProcessApiSetting {
  int port = 0;
  std::string signKey;
  std::string context;
  std::string innerVersion;
  std::string version;
  std::string serverVersion;
  std::string apiHost;
};

// Extension texts of the commands that carry one.
std::string ExtOfUploadFile(const std::string& pathUtf8);
std::string ExtOfClassLogFile(const std::string& pathUtf8);
std::string ExtOfClassLogDir(int64_t userId, const std::string& folderUtf8);
std::string ExtOfLoginInfo(const std::string& auth, const std::string& token, int64_t userId);
std::string ExtOfApiSetting(const LogProcessApiSetting& setting);
std::string ExtOfReportSetting(const std::string& path, int method);
std::string ExtOfUploadApiSetting(const std::string& path, int method, const std::string& fileField,
                                  const std::map<std::string, std::string>& extra);
// One log line for the log process to report (command 13).
std::string ExtOfLogLine(int level, const std::string& lineUtf8, const LogReportInfo& info,
                         const std::string& secretKey);
