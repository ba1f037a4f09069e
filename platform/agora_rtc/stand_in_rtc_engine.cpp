/*
 * Implements the engine as a recorder: most calls turn their arguments into text, pass it to
 * RtcCallLog and return the result the log gives back. A nonzero result ends the call before it
 * changes engine state, so scripted failures leave the engine as it was. A successful initialize
 * installs the event handler and must come before joinChannel, which remembers the channel and may
 * open a hub link. Video canvases go to RtcVideoPump, and leaving posts its event through
 * RtcEventThread. The exported functions at the end create engines and store the hub settings that
 * joins read.
 */
#include "platform/agora_rtc/stand_in_rtc_engine.h"

#include "platform/agora_rtc/rtc_call_log.h"
#include "platform/agora_rtc/rtc_event_thread.h"
#include "platform/agora_rtc/rtc_video_pump.h"
#include "platform/agora_rtc/stand_in_rtc_parameter.h"

namespace agora {
namespace rtc {
namespace {

constexpr char kKind[] = "engine";
constexpr char kVersion[] = "2.0.2-stand-in";
constexpr int kBuild = 1;

// Null becomes an empty string, since building a std::string from a null pointer is undefined.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Gives view, render mode and uid, so a null view with mode 1 and uid 0 reads "none,1,0"; the
// pointer value itself stays out of the record.
std::string CanvasText(const VideoCanvas& canvas) {
  return std::string(canvas.view == nullptr ? "none" : "window") + "," +
         std::to_string(canvas.renderMode) + "," + std::to_string(canvas.uid);
}

}  // namespace

StandInRtcEngine::StandInRtcEngine() { RtcCallLog::CountObject(kKind, 1); }

StandInRtcEngine::~StandInRtcEngine() { RtcCallLog::CountObject(kKind, -1); }

void StandInRtcEngine::release(bool sync) {
  RtcCallLog::Record("release", sync ? "true" : "false");
  // The handler is process-wide, so an engine that was never initialised must not clear one that
  // another engine installed.
  if (initialized_) {
    RtcEventThread::SetHandler(nullptr);
  }
  RtcVideoPump::UnbindAll();
  // The object is gone after this line; its device managers and any room link go with it, so
  // pointers got from them must no longer be used.
  delete this;
}

int StandInRtcEngine::initialize(const RtcEngineContext& context) {
  const int scripted = RtcCallLog::Record("initialize", Text(context.appId));
  if (scripted != 0) {
    return scripted;
  }
  // Checked after recording, so a refused call still appears in the log while initialized_ stays
  // false and no handler is set.
  if (context.appId == nullptr || *context.appId == '\0' || context.eventHandler == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  initialized_ = true;
  RtcEventThread::SetHandler(context.eventHandler);
  return 0;
}

int StandInRtcEngine::queryInterface(INTERFACE_ID_TYPE iid, void** inter) {
  if (inter == nullptr) {
    return -ERR_INVALID_ARGUMENT;
  }
  *inter = nullptr;
  // The output is already null here, so a scripted failure or an unknown id never leaves a stale
  // pointer with the caller.
  const int scripted = RtcCallLog::ResultOf("queryInterface");
  if (scripted != 0) {
    return scripted;
  }
  switch (iid) {
    case AGORA_IID_AUDIO_DEVICE_MANAGER:
      *inter = static_cast<IAudioDeviceManager*>(audio_.get());
      return 0;
    case AGORA_IID_VIDEO_DEVICE_MANAGER:
      *inter = static_cast<IVideoDeviceManager*>(video_.get());
      return 0;
    // Unlike the device managers, which the engine owns, each query makes a new parameter object
    // that the caller must end with its own release().
    case AGORA_IID_RTC_ENGINE_PARAMETER:
      *inter = static_cast<IRtcEngineParameter*>(new StandInRtcParameter());
      return 0;
  }
  return -ERR_NOT_SUPPORTED;
}

int StandInRtcEngine::joinChannel(const char* channelKey, const char* channelName, const char* info,
                                  uid_t uid) {
  const int scripted =
      RtcCallLog::Record("joinChannel", Text(channelKey) + "," + Text(channelName) + "," +
                                            Text(info) + "," + std::to_string(uid));
  if (scripted != 0) {
    return scripted;
  }
  if (!initialized_) {
    return -ERR_NOT_INITIALIZED;
  }
  if (Text(channelName).empty()) {
    return -ERR_INVALID_ARGUMENT;
  }
  channel_ = channelName;
  // Drops the earlier link before a new one is built, and also when no hub is set, so a link to
  // the previous channel cannot outlive this join.
  room_.reset();
  const RtcHubSettings hub = RtcHubSettings::Get();
  // Without both a url and an account the join still succeeds, but with no link behind it.
  if (!hub.url.empty() && !hub.account.empty()) {
    room_ = std::make_unique<RtcRoomLink>(hub, channel_, uid);
  }
  return 0;
}

int StandInRtcEngine::leaveChannel() {
  const int scripted = RtcCallLog::Record("leaveChannel");
  if (scripted != 0) {
    return scripted;
  }
  // Leaving when no channel is joined returns 0 and posts no event, so a second leave in a row
  // gives no second onLeaveChannel.
  if (!channel_.empty()) {
    channel_.clear();
    if (room_) {
      room_->Leave();
    }
    RtcEventThread::Post([](IRtcEngineEventHandler& handler) { handler.onLeaveChannel({}); });
  }
  return 0;
}

int StandInRtcEngine::setChannelProfile(int profile) {
  return RtcCallLog::Record("setChannelProfile", std::to_string(profile));
}

int StandInRtcEngine::setClientRole(int role, const char* permissionKey) {
  return RtcCallLog::Record("setClientRole", std::to_string(role) + "," + Text(permissionKey));
}

int StandInRtcEngine::enableVideo() { return RtcCallLog::Record("enableVideo"); }

int StandInRtcEngine::disableVideo() { return RtcCallLog::Record("disableVideo"); }

int StandInRtcEngine::startPreview() { return RtcCallLog::Record("startPreview"); }

int StandInRtcEngine::stopPreview() {
  const int scripted = RtcCallLog::Record("stopPreview");
  if (scripted == 0) {
    // An empty canvas bound as the local one replaces whatever setupLocalVideo bound; the second
    // argument is true for local and false for remote.
    RtcVideoPump::Bind(VideoCanvas(), true);
  }
  return scripted;
}

int StandInRtcEngine::setVideoProfile(int profile, bool swapWidthAndHeight) {
  return RtcCallLog::Record(
      "setVideoProfile", std::to_string(profile) + "," + (swapWidthAndHeight ? "true" : "false"));
}

int StandInRtcEngine::setupRemoteVideo(const VideoCanvas& canvas) {
  const int scripted = RtcCallLog::Record("setupRemoteVideo", CanvasText(canvas));
  if (scripted == 0) {
    RtcVideoPump::Bind(canvas, false);
  }
  return scripted;
}

int StandInRtcEngine::setupLocalVideo(const VideoCanvas& canvas) {
  const int scripted = RtcCallLog::Record("setupLocalVideo", CanvasText(canvas));
  if (scripted == 0) {
    RtcVideoPump::Bind(canvas, true);
  }
  return scripted;
}

int StandInRtcEngine::setAudioProfile(int profile, int scenario) {
  return RtcCallLog::Record("setAudioProfile",
                            std::to_string(profile) + "," + std::to_string(scenario));
}

}  // namespace rtc
}  // namespace agora

agora::rtc::IRtcEngine* createAgoraRtcEngine() { return new agora::rtc::StandInRtcEngine(); }

// Null texts are stored as empty. joinChannel reads the settings at each join, so they must be set
// before the join that needs them.
void agoraRtcSetHub(const char* url, const char* caFile, const char* account, const char* token) {
  const auto text = [](const char* value) { return value == nullptr ? std::string() : value; };
  agora::rtc::RtcHubSettings::Set({text(url), text(caFile), text(account), text(token)});
}

const char* getAgoraRtcEngineVersion(int* build) {
  if (build != nullptr) {
    *build = agora::rtc::kBuild;
  }
  return agora::rtc::kVersion;
}
