#include "diagnostics/log_process/log_process_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

#include <memory>

#include <json/reader.h>

#include "diagnostics/log/log_process_message.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_settings.h"

namespace {

bool ParseJson(const std::string& text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

}  // namespace

bool TakeJsonObject(std::string& text, std::string& object) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      object = text.substr(0, i + 1);
      text.erase(0, i + 1);
      return true;
    }
  }
  return false;
}

LogProcessServer::LogProcessServer(const QString& name, qint64 ownerPid, QObject* parent)
    : QObject(parent), name_(name), ownerPid_(ownerPid) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &LogProcessServer::SlotNewConnection);
}

bool LogProcessServer::Listen() { return server_.listen(name_); }

bool LogProcessServer::PeerAllowed(QLocalSocket* socket) const {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return false;
  }
  return peer.uid == ::getuid() && (ownerPid_ <= 0 || peer.pid == ownerPid_);
}

void LogProcessServer::SlotNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerAllowed(socket)) {
      LOG_LINE(LV_WAR, u"log channel peer refused");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { Feed(socket->readAll().toStdString()); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LogProcessServer::Feed(const std::string& bytes) {
  buffer_ += bytes;
  std::string text;
  while (TakeJsonObject(buffer_, text)) {
    Json::Value message;
    if (ParseJson(text, message) && message.isObject()) {
      HandleMessage(message);
    }
  }
}

void LogProcessServer::HandleMessage(const Json::Value& message) {
  const int command = message["command"].isInt() ? message["command"].asInt() : -1;
  const std::string extText = message["ext"].isString() ? message["ext"].asString() : std::string();
  Json::Value ext;
  if (!extText.empty() && !ParseJson(extText, ext)) {
    return;
  }
  // Only the command number: several commands carry credentials.
  LOG_LINE(LV_INF, u"log command {0}").AppendInt64(command);
  HandleCommand(command, ext);
}

void LogProcessServer::HandleCommand(int command, const Json::Value& ext) {
  switch (command) {
    case kLogCmdApiSetting:
      ApiSettings::port = ext["port"].asInt();
      ApiSettings::sign_key = ext["sign_key"].asString();
      ApiSettings::context = ext["context"].asString();
      ApiSettings::inner_version = ext["inner_version"].asString();
      ApiSettings::version = ext["version"].asString();
      ApiSettings::server_version = ext["server_version"].asString();
      AppConfig::SetApiHost(ext["api_host"].asString());
      break;
    case kLogCmdReportSetting:
      SetReportApiSetting(LogReportConfig{ext["api_upload_setting_url"].asString(), ext["api_type"].asInt()});
      break;
    case kLogCmdUploadApiSetting: {
      LogUploadConfig config{ext["api_name"].asString(), ext["api_type"].asInt(), ext["file_name"].asString(), {}};
      const Json::Value& extra = ext["extra_kv"];
      for (const auto& key : extra.getMemberNames()) {
        config.extra_fields[key] = extra[key].asString();
      }
      SetLogUploadConfig(config);
      break;
    }
    case kLogCmdLoginInfo:
      ApiSettings::SetAuth(ext["auth"].asString());
      ApiSettings::SetToken(ext["token"].asString());
      userId_ = ext["user_id"].asInt64();
      break;
    case kLogCmdClassLogDir:
      userId_ = ext["user_id"].asInt64();
      break;
    case kLogCmdUploadFile:
      UploadAndReport(ext["file"].asString(), "crash", true);
      break;
    case kLogCmdClassLogFile:
      UploadAndReport(ext["log_dir"].asString(), "class", false);
      break;
    default:
      break;
  }
}

void LogProcessServer::UploadAndReport(const std::string& pathUtf8, const std::string& type, bool takeOver) {
  if (pathUtf8.empty()) {
    return;
  }
  const std::u16string path = UTF8ToUTF16(pathUtf8);
  std::u16string name = path;
  GetFileNameFromPath(path, name);
  const std::string bizId = std::to_string(userId_);
  UploadLogFile(path, [path, name, type, bizId, takeOver](bool ok, const std::string& url) {
    if (!ok) {
      LOG_LINE(LV_WAR, u"upload of {0} failed: {1}").Append(name).AppendString(url);
      return;
    }
    ClientLogEvent event;
    event.type = type;
    event.source = "PC";
    event.bizId = bizId;
    event.content = UTF16ToUTF8(name);
    event.logUrls = url;
    PostUploadLog(ClientLogEventToParams(event), [path, name, takeOver](const ApiResult& result) {
      LOG_LINE(LV_INF, u"report of {0}: {1}").Append(name).AppendInt64(result.code);
      // A file handed over is ours: once reported it is not sent again.
      if (takeOver && result.IsSuccess()) {
        DeleteFilePath(path);
      }
    });
  });
}
