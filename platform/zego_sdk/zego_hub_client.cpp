/*
 * Carries the engine's requests to the hub as JSON frames and turns the hub's frames into Deliver
 * calls on the engine. Settings combine the environment, the user, the application's sign and a
 * token read from the Qt application object. The constructor opens the link and logs in at once,
 * so a client exists only with a login already sent.
 */
#include "platform/zego_sdk/zego_hub_client.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <utility>
#include <vector>

#include "platform/hub_link/hub_environment.h"
#include "platform/zego_sdk/zego_engine.h"

namespace zego_sdk {

namespace {

constexpr int kClientTypePc = 4;

std::string Text(const QJsonObject& frame, const char* key) {
  return frame.value(key).toString().toStdString();
}

// The hub's 200 is the SDK's 0; every other code is handed on as the failure it is.
int SdkCode(const QJsonObject& frame) {
  // A frame without a numeric code reads as -1, so a malformed answer counts as a failure, not as
  // success.
  const int code = frame.value("code").toInt(-1);
  return code == hub::kHubOk ? ZEGO::LIVEROOM::kResultOk : code;
}

std::vector<StreamRecord> Streams(const QJsonObject& frame) {
  std::vector<StreamRecord> streams;
  // A missing array gives an empty list, and a missing field of a stream gives an empty string.
  for (const QJsonValue& value : frame.value("streams").toArray()) {
    const QJsonObject stream = value.toObject();
    streams.push_back({Text(stream, "user_id"), Text(stream, "user_name"),
                       Text(stream, "stream_id"), Text(stream, "extra_info")});
  }
  return streams;
}

}  // namespace

HubSettings HubSettings::FromEnvironment(const std::string& account, unsigned int app_id,
                                         const unsigned char* sign, int sign_length) {
  HubSettings settings;
  settings.url = qEnvironmentVariable(hub::kZegoHubAddressVariable).toStdString();
  settings.ca_file = qEnvironmentVariable(hub::kZegoHubCaFileVariable).toStdString();
  settings.account = account;
  settings.app_id = app_id;
  // Two hex digits per byte: the bytes 0x0a 0xff become "0aff". The explicit length keeps zero
  // bytes inside the sign.
  settings.app_sign =
      QByteArray(reinterpret_cast<const char*>(sign), sign_length).toHex().toStdString();
  return settings.WithCurrentToken();
}

HubSettings HubSettings::WithCurrentToken() const {
  HubSettings settings = *this;
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object the token is empty, and Complete does not check for that.
  settings.token =
      app != nullptr ? app->property(hub::kZegoHubTokenProperty).toString().toStdString() : "";
  return settings;
}

ZegoHubClient::ZegoHubClient(ZegoEngine& engine, const HubSettings& settings) : engine_(engine) {
  hub::HubLinkOptions options;
  options.url = settings.url;
  options.ca_file = settings.ca_file;
  link_ = hub::HubLink::Open(
      options, [this](const std::string& frame) { OnFrame(frame); },
      [this](int /*code*/) {
        // Set before the engine is told, so whoever reacts to the disconnect already sees Lost
        // return true.
        lost_ = true;
        engine_.DeliverDisconnect(ZEGO::LIVEROOM::kRoomConnectionLost);
      });
  // This is the first frame on the connection and takes seq 1. The id is widened because an
  // unsigned value above 2147483647 does not fit a JSON int.
  Send("login", QJsonObject{{"account", QString::fromStdString(settings.account)},
                            {"token", QString::fromStdString(settings.token)},
                            {"app_id", static_cast<qint64>(settings.app_id)},
                            {"app_sign", QString::fromStdString(settings.app_sign)},
                            {"client_type", kClientTypePc},
                            {"family", "zego"}});
}

ZegoHubClient::~ZegoHubClient() { link_->Close(); }

void ZegoHubClient::Send(const char* type, QJsonObject fields) {
  // These inserts come last and overwrite fields of the same name, so a caller cannot replace
  // them.
  fields.insert("v", 1);
  fields.insert("type", type);
  fields.insert("seq", static_cast<qint64>(++seq_));
  link_->Send(QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString());
}

void ZegoHubClient::OnFrame(const std::string& text) {
  // Text that is not a JSON object yields an empty one, whose empty type matches no branch, so the
  // frame is dropped.
  const QJsonObject frame = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  const QString type = frame.value("type").toString();
  if (type == "zego_login_room_result") {
    engine_.DeliverLoginResult(SdkCode(frame), Text(frame, "room_id"), Streams(frame));
  } else if (type == "zego_publish_result") {
    engine_.DeliverPublishState(SdkCode(frame), Text(frame, "stream_id"));
  } else if (type == "zego_play_result") {
    const int code = SdkCode(frame);
    engine_.DeliverPlayState(
        code == ZEGO::LIVEROOM::kResultOk ? code : ZEGO::LIVEROOM::kPlayStreamNotFound,
        Text(frame, "stream_id"));
  } else if (type == "zego_mix_result") {
    engine_.DeliverMixResult(SdkCode(frame), Text(frame, "output_stream_id"),
                             frame.value("mix_seq").toInt());
  } else if (type == "zego_stream_update") {
    engine_.DeliverStreamUpdate(frame.value("update_type").toInt(), Streams(frame));
  } else if (type == "zego_join_live_request_notify") {
    engine_.DeliverJoinLiveRequest(frame.value("request_seq").toInt(), Text(frame, "from_id"),
                                   Text(frame, "from_name"));
  } else if (type == "zego_join_live_response_notify") {
    engine_.DeliverJoinLiveResponse(frame.value("result").toInt(), Text(frame, "from_id"),
                                    Text(frame, "from_name"), frame.value("request_seq").toInt());
  }
}

}  // namespace zego_sdk
