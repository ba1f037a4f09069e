/*
 * Builds the JSON that travels to the log process, in two layers. An ExtOf function turns the data
 * of one command into a JSON text, and MakeLogProcessMessage puts that text as a plain string
 * beside the command number. The key names are the contract with the receiving process, so a
 * rename has to happen on both sides.
 */
#include "diagnostics/log/log_process_message.h"

#include "foundation/styled_json.h"

// The reader has to parse twice: command 1 for a.log becomes
// {"command":1,"ext":"{\"file\":\"a.log\"}"}, apart from white space. Commands without data carry
// an empty string.
Json::Value MakeLogProcessMessage(int command, const std::string& ext) {
  Json::Value message(Json::objectValue);
  message["command"] = command;
  message["ext"] = ext;
  return message;
}

// Counts the UTF-8 bytes of ext before it is escaped into the outer message, not characters: 400
// three-byte characters make 1200 bytes and do not fit.
bool LogProcessExtFits(const std::string& ext) { return ext.size() <= kLogProcessExtLimit; }

std::string ExtOfUploadFile(const std::string& pathUtf8) {
  Json::Value ext;
  ext["file"] = pathUtf8;
  return StyledJsonText(ext);
}

std::string ExtOfClassLogFile(const std::string& pathUtf8) {
  Json::Value ext;
  ext["log_dir"] = pathUtf8;
  return StyledJsonText(ext);
}

std::string ExtOfClassLogDir(int64_t userId, const std::string& folderUtf8) {
  Json::Value ext;
  // The cast selects the 64-bit integer type of Json::Value, so ids above the 32-bit range keep
  // their value.
  ext["user_id"] = Json::Int64(userId);
  ext["class_online_log_dir"] = folderUtf8;
  return StyledJsonText(ext);
}

std::string ExtOfLoginInfo(const std::string& auth, const std::string& token, int64_t userId) {
  Json::Value ext;
  ext["auth"] = auth;
  ext["token"] = token;
  ext["user_id"] = Json::Int64(userId);
  return StyledJsonText(ext);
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
  return StyledJsonText(ext);
}

std::string ExtOfReportSetting(const std::string& path, int method) {
  Json::Value ext;
  ext["api_upload_setting_url"] = path;
  ext["api_type"] = method;
  return StyledJsonText(ext);
}

std::string ExtOfUploadApiSetting(const std::string& path, int method, const std::string& fileField,
                                  const std::map<std::string, std::string>& extra) {
  Json::Value ext;
  ext["api_name"] = path;
  ext["api_type"] = method;
  // Carries the name of the request field that holds the file, not the name of a file.
  ext["file_name"] = fileField;
  // Indexing creates the member at once, so with an empty map "extra_kv" is still present, as
  // null.
  Json::Value& kv = ext["extra_kv"];
  for (const auto& entry : extra) {
    kv[entry.first] = entry.second;
  }
  return StyledJsonText(ext);
}

// The line shares the size limit of Send with the other fields and the JSON escapes, so the longer
// those are, the shorter a line that still gets through.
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
  return StyledJsonText(ext);
}
