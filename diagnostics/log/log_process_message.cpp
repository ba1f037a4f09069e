#include "diagnostics/log/log_process_message.h"

#include <json/writer.h>

namespace {

// The stream writer opens a nested object on a line of its own; the layout keeps
// it behind the member's name. Strings hold no raw line feed, so " : \n" only
// appears before a nested value.
std::string JoinNestedOpenings(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t mark = text.find(" : \n", pos);
    if (mark == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    out.append(text, pos, mark + 3 - pos);
    pos = text.find_first_not_of(' ', mark + 4);
  }
  return out;
}

}  // namespace

std::string LogProcessJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return JoinNestedOpenings(Json::writeString(builder, value)) + "\n";
}

Json::Value MakeLogProcessMessage(int command, const std::string& ext) {
  Json::Value message(Json::objectValue);
  message["command"] = command;
  message["ext"] = ext;
  return message;
}

bool LogProcessExtFits(const std::string& ext) { return ext.size() <= kLogProcessExtLimit; }

std::string ExtOfUploadFile(const std::string& pathUtf8) {
  Json::Value ext;
  ext["file"] = pathUtf8;
  return LogProcessJsonText(ext);
}

std::string ExtOfClassLogFile(const std::string& pathUtf8) {
  Json::Value ext;
  ext["log_dir"] = pathUtf8;
  return LogProcessJsonText(ext);
}

std::string ExtOfClassLogDir(int64_t userId, const std::string& folderUtf8) {
  Json::Value ext;
  ext["user_id"] = Json::Int64(userId);
  ext["class_online_log_dir"] = folderUtf8;
  return LogProcessJsonText(ext);
}

std::string ExtOfLoginInfo(const std::string& auth, const std::string& token, int64_t userId) {
  Json::Value ext;
  ext["auth"] = auth;
  ext["token"] = token;
  ext["user_id"] = Json::Int64(userId);
  return LogProcessJsonText(ext);
}

std::string ExtOfApiSetting(const LogProcessApiSetting& setting) {
  Json::Value ext;
  ext["port"] = setting.port;
  ext["sign_key"] = setting.signKey;
  ext["context"] = setting.context;
  ext["inner_version"] = setting.innerVersion;
  ext["version"] = setting.version;
  ext["server_version"] = setting.serverVersion;
  ext["api_host"] = setting.apiHost;
  return LogProcessJsonText(ext);
}

std::string ExtOfReportSetting(const std::string& path, int method) {
  Json::Value ext;
  ext["api_upload_setting_url"] = path;
  ext["api_type"] = method;
  return LogProcessJsonText(ext);
}

std::string ExtOfUploadApiSetting(const std::string& path, int method, const std::string& fileField,
                                  const std::map<std::string, std::string>& extra) {
  Json::Value ext;
  ext["api_name"] = path;
  ext["api_type"] = method;
  ext["file_name"] = fileField;
  Json::Value& kv = ext["extra_kv"];
  for (const auto& entry : extra) {
    kv[entry.first] = entry.second;
  }
  return LogProcessJsonText(ext);
}

std::string ExtOfLogLine(int level, const std::string& lineUtf8, const LogReportInfo& info,
                         const std::string& secretKey) {
  Json::Value ext;
  ext["level"] = level;
  ext["content"] = lineUtf8;
  ext["api_path"] = info.api_path;
  ext["server_time_api"] = info.server_time_api;
  ext["user_id"] = Json::Int64(info.user_id);
  ext["user_agent"] = info.user_agent;
  ext["user_type"] = info.user_type;
  ext["secret_key"] = secretKey;
  return LogProcessJsonText(ext);
}
