/*
 * Receives JSON commands over a local socket, keeps the settings they carry, and uploads and
 * reports the files they name. Accepted connections pass their bytes to Feed, which collects them
 * in buffer_, cuts out complete messages and gives the readable ones to HandleCommand. Commands
 * are handled in order of arrival, and a report carries the user id known when its command was
 * handled, so the id must be sent before the file.
 */
#include "diagnostics/log_process/log_process_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

#include "diagnostics/log/log_channel_reader.h"
#include "diagnostics/log/log_process_message.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/secret_mask.h"
#include "foundation/string_util.h"
#include "service/api_settings.h"

namespace {

// Members of the wrong type read as empty: a malformed message must not end the process.
std::string TextOf(const Json::Value& object, const char* name) {
  // The const lookup yields a null value for a missing member, so absent and mistyped members both
  // read as empty.
  const Json::Value& value = object[name];
  return value.isString() ? value.asString() : std::string();
}

int IntOf(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isInt() ? value.asInt() : 0;
}

int64_t Int64Of(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isInt64() ? value.asInt64() : 0;
}

// A message is far shorter; more without a complete one is garbage.
constexpr size_t kMaxPendingBytes = 65536;

}  // namespace

LogProcessServer::LogProcessServer(const QString& name, qint64 ownerPid, QObject* parent)
    : QObject(parent), name_(name), owner_pid_(ownerPid) {
  // The option takes effect when listening starts, so it is set here, before Listen.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &LogProcessServer::SlotNewConnection);
}

bool LogProcessServer::Listen() { return server_.listen(name_); }

// The credentials come from the kernel, not from anything the peer sends. The user must match in
// any case; the process id counts only when an owner was given, so with owner_pid_ 0 another
// process of this user passes.
bool LogProcessServer::PeerAllowed(QLocalSocket* socket) const {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &size) != 0) {
    return false;
  }
  return peer.uid == ::getuid() && (owner_pid_ <= 0 || peer.pid == owner_pid_);
}

void LogProcessServer::SlotNewConnection() {
  // One signal may stand for several waiting connections, so the loop runs until none is left.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerAllowed(socket)) {
      LOG_LINE(LV_WAR, u"log channel peer refused");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket]() { Feed(socket->readAll().toStdString()); });
    // A message cut off by the disconnect must not become the start of what the next connection
    // sends.
    connect(socket, &QLocalSocket::disconnected, this, [this]() { buffer_.clear(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void LogProcessServer::Feed(const std::string& bytes) {
  buffer_ += bytes;
  std::string text;
  int command = -1;
  Json::Value ext;
  // One read can bring several messages, or the end of one and the start of the next; what is
  // incomplete stays in buffer_ for the next call.
  while (TakeJsonObject(buffer_, text)) {
    if (ReadLogChannelMessage(text, command, ext)) {
      // Only the command number: several commands carry credentials.
      LOG_LINE(LV_INF, u"log command {0}").AppendInt64(command);
      HandleCommand(command, ext);
    }
  }
  // The limit is checked after the complete messages are taken out, so a long burst of them is not
  // discarded.
  if (buffer_.size() > kMaxPendingBytes) {
    buffer_.clear();
  }
}

void LogProcessServer::HandleCommand(int command, const Json::Value& ext) {
  switch (command) {
    case kLogCmdApiSetting:
      // These settings are overwritten as a group, so a member missing from the message resets its
      // setting to empty or 0.
      ApiSettings::port = IntOf(ext, "port");
      ApiSettings::sign_key = TextOf(ext, "sign_key");
      ApiSettings::context = TextOf(ext, "context");
      ApiSettings::inner_version = TextOf(ext, "inner_version");
      ApiSettings::version = TextOf(ext, "version");
      ApiSettings::server_version = TextOf(ext, "server_version");
      AppConfig::SetApiHost(TextOf(ext, "api_host"));
      break;
    case kLogCmdReportSetting:
      SetReportApiSetting(
          LogReportConfig{TextOf(ext, "api_upload_setting_url"), IntOf(ext, "api_type")});
      break;
    case kLogCmdUploadApiSetting: {
      // The config is built anew, so extra fields of an earlier message do not carry over.
      LogUploadConfig config{
          TextOf(ext, "api_name"), IntOf(ext, "api_type"), TextOf(ext, "file_name"), {}};
      const Json::Value& extra = ext["extra_kv"];
      if (extra.isObject()) {
        for (const auto& key : extra.getMemberNames()) {
          config.extra_fields[key] = TextOf(extra, key.c_str());
        }
      }
      SetLogUploadConfig(config);
      break;
    }
    case kLogCmdLoginInfo:
      ApiSettings::SetAuth(TextOf(ext, "auth"));
      ApiSettings::SetToken(TextOf(ext, "token"));
      user_id_ = Int64Of(ext, "user_id");
      break;
    case kLogCmdClassLogDir:
      user_id_ = Int64Of(ext, "user_id");
      break;
    case kLogCmdUploadFile:
      UploadAndReport(TextOf(ext, "file"), "crash", true);
      break;
    case kLogCmdClassLogFile:
      UploadAndReport(TextOf(ext, "log_dir"), "class", false);
      break;
    default:
      break;
  }
}

void LogProcessServer::UploadAndReport(const std::string& pathUtf8, const std::string& type,
                                       bool takeOver) {
  if (pathUtf8.empty()) {
    return;
  }
  const std::u16string path = UTF8ToUTF16(pathUtf8);
  std::u16string name = path;
  GetFileNameFromPath(path, name);
  // Taken now, so a login handled during the upload does not change the id this file is reported
  // under.
  const std::string bizId = std::to_string(user_id_);
  // The callbacks can run after this function has returned, hence the copies. They do not capture
  // this, so they do not need the server to exist still. On failure url holds the error text.
  UploadLogFile(path, [path, name, type, bizId, takeOver](bool ok, const std::string& url) {
    if (!ok) {
      LOG_LINE(LV_WAR, u"upload of {0} failed: {1}").Append(name).AppendString(MaskSecrets(url));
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
