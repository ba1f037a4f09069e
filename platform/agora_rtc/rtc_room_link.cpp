/*
 * Runs one channel membership over a hub connection, exchanging JSON text frames. The constructor
 * opens the link and sends login and join; the replies arrive in State::OnFrame, which sorts them
 * by type, tells the video pump who is present and posts events to the event thread. The link's
 * callbacks share ownership of State with RtcRoomLink, so a late callback still finds it alive.
 * The hub's address and account sit in a separate process-wide store that is read and replaced as
 * a whole.
 */
#include "platform/agora_rtc/rtc_room_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/agora_rtc/rtc_event_thread.h"
#include "platform/agora_rtc/rtc_video_pump.h"
#include "platform/hub_link/hub_link.h"

namespace agora {
namespace rtc {
namespace {

constexpr int kMaxChannelBytes = 64;
constexpr int kMaxSpeakers = 64;
constexpr int kWarnDroppedFrame = 1001;

struct SettingsStore {
  std::mutex mutex;
  RtcHubSettings settings;
};

SettingsStore& Store() {
  static SettingsStore store;
  return store;
}

std::string Text(const QJsonObject& frame) {
  return QJsonDocument(frame).toJson(QJsonDocument::Compact).toStdString();
}

std::string Frame(const char* type, QJsonObject fields) {
  // Inserted last, so these two replace any field of the same name the caller passed.
  fields.insert("v", 1);
  fields.insert("type", type);
  return Text(fields);
}

// Accepts whole numbers in the range of uid_t: 7 passes, while 7.5, -1 and the text "7" do not.
// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined.
bool IsUid(const QJsonValue& value) {
  const double number = value.toDouble(-1);
  return value.isDouble() && number >= 0 && number <= std::numeric_limits<uid_t>::max() &&
         static_cast<double>(static_cast<uid_t>(number)) == number;
}

// Only the pointer travels to the event thread, so the text must outlive the event, as a string
// literal does.
void Warn(const char* what) {
  RtcEventThread::Post([what](IRtcEngineEventHandler& h) { h.onWarning(kWarnDroppedFrame, what); });
}

}  // namespace

RtcHubSettings RtcHubSettings::Get() {
  std::lock_guard<std::mutex> lock(Store().mutex);
  return Store().settings;
}

void RtcHubSettings::Set(RtcHubSettings settings) {
  std::lock_guard<std::mutex> lock(Store().mutex);
  Store().settings = std::move(settings);
}

// What the reader thread and the engine's thread share.
struct RtcRoomLink::State {
  // Written before the link opens and only read afterwards, so it needs no lock.
  std::string channel;
  uid_t uid = 0;
  std::atomic<bool> joined{false};
  std::atomic<bool> leaving{false};

  void OnFrame(const std::string& text) {
    // Text that is not a JSON object gives an empty frame, which falls through to one of the
    // warnings below.
    const QJsonObject frame = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QString type = frame.value("type").toString();
    // This type and the next two are handled ahead of the channel check, so they need no channel
    // field.
    if (type == "login_result") {
      OnLogin(frame);
      return;
    }
    if (type == "room_leave_result") {
      return;
    }
    if (type == "error") {
      Warn("the hub refused a room frame");
      return;
    }
    if (frame.value("channel").toString().toStdString() != channel) {
      Warn("dropped a room frame of another channel");
      return;
    }
    if (type == "room_join_result") {
      OnJoined(frame);
    } else if (type == "room_user_joined" && IsUid(frame.value("uid"))) {
      const uid_t peer = static_cast<uid_t>(frame.value("uid").toDouble());
      // The pump is told directly, not through the event thread, so a canvas already bound to this
      // uid can get frames from the next tick on.
      RtcVideoPump::SetPresent(peer, true);
      RtcEventThread::Post([peer](IRtcEngineEventHandler& h) { h.onUserJoined(peer, 0); });
    } else if (type == "room_user_offline" && IsUid(frame.value("uid"))) {
      const uid_t peer = static_cast<uid_t>(frame.value("uid").toDouble());
      // A missing or non-numeric reason counts as dropped.
      const int reason = frame.value("reason").toInt(USER_OFFLINE_DROPPED);
      RtcVideoPump::SetPresent(peer, false);
      RtcEventThread::Post(
          [peer, reason](IRtcEngineEventHandler& h) { h.onUserOffline(peer, reason); });
    } else if (type == "room_volume") {
      OnVolume(frame);
    } else {
      Warn("dropped an unknown room frame");
    }
  }

  void OnLogin(const QJsonObject& frame) {
    // A successful login posts nothing; the application hears of success only through the join
    // result.
    if (frame.value("code").toInt() != hub::kHubOk) {
      RtcEventThread::Post([](IRtcEngineEventHandler& h) {
        h.onError(ERR_JOIN_CHANNEL_REJECTED, "the hub refused the room login");
      });
    }
  }

  void OnJoined(const QJsonObject& frame) {
    if (frame.value("code").toInt() != hub::kHubOk || !IsUid(frame.value("uid"))) {
      RtcEventThread::Post([](IRtcEngineEventHandler& h) {
        h.onError(ERR_JOIN_CHANNEL_REJECTED, "the hub refused the join");
      });
      return;
    }
    // The uid in the hub's answer replaces the one asked for and is the one reported to the
    // handler.
    uid = static_cast<uid_t>(frame.value("uid").toDouble());
    joined = true;
    const std::string name = channel;
    const uid_t own = uid;
    RtcEventThread::Post(
        [name, own](IRtcEngineEventHandler& h) { h.onJoinChannelSuccess(name.c_str(), own, 0); });
  }

  void OnVolume(const QJsonObject& frame) {
    const QJsonArray list = frame.value("speakers").toArray();
    std::vector<AudioVolumeInfo> speakers;
    // The limit counts list entries, including those skipped for a bad uid, so entries past the
    // 64th are not looked at.
    for (int i = 0; i < list.size() && i < kMaxSpeakers; ++i) {
      const QJsonObject speaker = list.at(i).toObject();
      if (IsUid(speaker.value("uid"))) {
        speakers.push_back({static_cast<uid_t>(speaker.value("uid").toDouble()),
                            static_cast<unsigned int>(speaker.value("volume").toInt())});
      }
    }
    const int total = frame.value("total").toInt();
    // The vector is copied into the event, so the pointer given to the handler is valid only
    // during that call.
    RtcEventThread::Post([speakers, total](IRtcEngineEventHandler& h) {
      h.onAudioVolumeIndication(speakers.data(), static_cast<unsigned int>(speakers.size()), total);
    });
  }

  void OnClosed() {
    if (!leaving) {
      RtcEventThread::Post([](IRtcEngineEventHandler& h) { h.onConnectionLost(); });
    }
  }
};

RtcRoomLink::RtcRoomLink(const RtcHubSettings& settings, const std::string& channel, uid_t uid)
    : state_(std::make_shared<State>()) {
  // The cut name is what gets sent, compared in OnFrame and reported on success.
  state_->channel = channel.substr(0, kMaxChannelBytes);
  state_->uid = uid;
  hub::HubLinkOptions options;
  options.url = settings.url;
  options.ca_file = settings.ca_file;
  // The callbacks capture this copy rather than the link object, which may be destroyed before
  // they last run.
  std::shared_ptr<State> state = state_;
  link_ = hub::HubLink::Open(
      options, [state](const std::string& frame) { state->OnFrame(frame); },
      [state](int) { state->OnClosed(); });
  // Login goes out ahead of the join, and neither waits for an answer; a refusal shows up later as
  // an error event.
  link_->Send(Frame("login", {{"account", QString::fromStdString(settings.account)},
                              {"token", QString::fromStdString(settings.token)},
                              {"family", "room"}}));
  link_->Send(Frame("room_join", {{"channel", QString::fromStdString(state_->channel)},
                                  {"uid", static_cast<double>(uid)}}));
}

RtcRoomLink::~RtcRoomLink() {
  RtcVideoPump::ClearPresent();
  // Set before Close, or the closing would be reported as a lost connection.
  state_->leaving = true;
  link_->Close();
}

void RtcRoomLink::SendVolume(int volume) {
  // Levels are dropped silently until the hub has confirmed the join.
  if (state_->joined) {
    link_->Send(Frame("room_volume",
                      {{"channel", QString::fromStdString(state_->channel)}, {"volume", volume}}));
  }
}

// Sends the leave and logout frames and keeps the link object, which the destructor closes.
// Marking the state as leaving first keeps the hub's hang-up from counting as a lost connection.
void RtcRoomLink::Leave() {
  RtcVideoPump::ClearPresent();
  state_->leaving = true;
  link_->Send(Frame("room_leave", {{"channel", QString::fromStdString(state_->channel)}}));
  link_->Send(Frame("logout", {}));
}

}  // namespace rtc
}  // namespace agora
