/*
 * Pushes the configuration file's values into the service singletons and static settings, and
 * starts and stops the endpoint check and the HTTP client. ApplyServiceSettings comes first, since
 * it ends by creating the HTTP client. The endpoint check later hands its result to
 * ReportEndpointCheck, which sends it on once the server time has been asked for.
 */
#include "shell/startup/service_start_up.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>

#include <QRunnable>
#include <QThreadPool>

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "platform/cef/ca_trust.h"
#include "platform/player/player_trust.h"
#include "service/api/api_bury_point.h"
#include "service/api_detection_manager.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "service/https_client.h"
#include "service/server_time_manager.h"
#include "service/websocket/web_socket_client.h"
#include "service/websocket/web_socket_log.h"

namespace {

constexpr int kApiPort = 443;
constexpr char kApiContext[] = "/api";
constexpr char kInnerVersion[] = "30";
constexpr char kVersion[] = "4.1.4.0";
constexpr char kServerVersion[] = "3.5.0";
constexpr char kServerTimePath[] = "/v3/common/ts";
constexpr char kHealthPath[] = "/health";

// Reading the file and loading the TLS backend is disk work, kept off the GUI thread;
// the first video opens long after it is done.
void TrustCaFileInPlayer(const std::string& ca_file) {
  // The path is captured by value because the pool may run the task after this function has
  // returned.
  QThreadPool::globalInstance()->start(QRunnable::create([ca_file] {
    if (!TrustPlayerCaFile(ca_file)) {
      LOG_LINE(LV_ERR, u"the video player cannot trust the CA file {0}, HTTPS videos do not open")
          .AppendString(ca_file);
    }
  }));
}

}  // namespace

void ApplyServiceSettings(const AppConfigFile::Values& values) {
  ApiSettings::port = kApiPort;
  ApiSettings::sign_key = values.sign_key;
  ApiSettings::context = kApiContext;
  ApiSettings::inner_version = kInnerVersion;
  ApiSettings::version = kVersion;
  ApiSettings::server_version = kServerVersion;
  RouteWebSocketLog();
  // With no CA file named, none of the four clients (HTTP, WebSocket, browser, player) is given
  // one.
  if (!values.ca_file.empty()) {
    CHttpClient::SetCaFile(values.ca_file);
    easywsclient::WebSocketsOptions options;
    options.caFile = values.ca_file;
    WebSocketClient::GetInstance()->SetOptions(options);
    CaTrust::GetInstance()->Load(values.ca_file);
    TrustCaFileInPlayer(values.ca_file);
  }
  // The worker reads the device's address as it starts, well before the first
  // request is signed, so signing never waits for it.
  CHttpClient::GetInstance();
}

void InitCurrentUserId() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const uint32_t r1 = static_cast<uint32_t>(std::rand());
  const uint32_t r2 = static_cast<uint32_t>(std::rand());
  // The product is at most 9999 * 9999 = 99980001, so the id lies between 2147483647 and
  // 2247463648 and fits in 32 unsigned bits. With r1 = 12345 and r2 = 20007 it is 2345 * 7 +
  // 2147483647 = 2147500062.
  const uint32_t id = (r1 % 10000) * (r2 % 10000) + 2147483647u;
  CurrentUserInfo::GetInstance().SetUserId(std::to_string(id));
  CurrentUserInfo::GetInstance().SetUserType("3");
}

void ReportEndpointCheck(const std::string& report) {
  const ApiParams event = {{"event_name", "dcdn_check"}, {"event_properties", report}};
  // The event is copied into the callback, which may outlive this call.
  ServerTimeManager::GetInstance().SyncServerTime(
      false, [event](int64_t) { ApiBuryPoint::ApiLoginBuryPoint(event); });
}

void StartEndpointDetection(const std::string& cdn_host) {
  ApiDetectionConfig config;
  // Read now, so the hosts must already have been applied.
  config.host = AppConfig::GetApiHost();
  config.name = "api";
  config.alternates = {{"api_dcdn", cdn_host}};
  config.path = kHealthPath;
  ApiDetectionManager::GetInstance().Start(config, ReportEndpointCheck);
}

void StartServerTime() { ServerTimeManager::GetInstance().SetApiPath(kServerTimePath); }

void StopEndpointDetection() { ApiDetectionManager::GetInstance().Stop(); }

void StopHttpClient() { CHttpClient::GetInstance().Stop(); }
