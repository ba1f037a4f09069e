/*
 * Wraps one process-wide Agora engine and turns each operation into an engine call or a parameter
 * setting. Operations reach the engine through OnEngine or WithParameters, which take the shared
 * lock, check that an engine exists and reduce the SDK's result to success or failure. GetInstance
 * creates what is missing and initialises the engine when given an app id; ReleaseInstance tears
 * everything down, after which operations report failure or do nothing until an engine is created
 * again.
 */
#include "rtc/agora/ag_rtc_engine.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "platform/agora_rtc/i_rtc_engine_parameter.h"
#include "rtc/agora/ag_engine_event_handler.h"

using agora::rtc::IRtcEngine;
using agora::rtc::IRtcEngineParameter;

namespace {

constexpr size_t kJoinBufferBytes = 128;
constexpr size_t kEngineJsonBufferBytes = 512;
constexpr size_t kPathBufferBytes = 260;
constexpr uint32_t kLogFilterMask = 0x80F;
// Differs from 0, so callers that compare the result with 0 read a missing engine or interface as
// a failure.
constexpr int kNoParameterInterface = -7;
constexpr int kRenderModeHidden = 1;

// Owns the three objects through raw pointers, which are read and written under the mutex. The
// mutex is recursive because locked functions call each other: GetInstance calls GetSdkEngine, and
// LocalVideoPreview calls EnableLocalVideo, which locks again in WithParameters.
struct EngineObjects {
  std::recursive_mutex mutex;
  IRtcEngine* engine = nullptr;
  AGRtcEngine* adapter = nullptr;
  AGEngineEventHandler* handler = nullptr;
};

EngineObjects& Objects() {
  static EngineObjects objects;
  return objects;
}

using Lock = std::lock_guard<std::recursive_mutex>;

const char* Word(bool value) { return value ? "true" : "false"; }

// The engine's answer to a call with its parameter interface, or kNoParameterInterface.
template <typename Call>
int WithParameters(Call call) {
  // Held until the call has returned, so ReleaseInstance on another thread can't release the
  // engine halfway through.
  Lock lock(Objects().mutex);
  IRtcEngine* engine = Objects().engine;
  if (engine == nullptr) {
    return kNoParameterInterface;
  }
  IRtcEngineParameter* parameters = nullptr;
  engine->queryInterface(agora::rtc::AGORA_IID_RTC_ENGINE_PARAMETER,
                         reinterpret_cast<void**>(&parameters));
  if (parameters == nullptr) {
    return kNoParameterInterface;
  }
  const int result = call(*parameters);
  // Gives back the interface obtained from queryInterface; the result is saved first because the
  // call needs the interface alive.
  parameters->release();
  return result;
}

// Sets several parameters from a pattern whose every "%s" takes one boolean word.
template <typename... Words>
bool SetJson(const char* pattern, Words... words) {
  // The pattern must hold exactly one "%s" for each word, since snprintf reads its arguments by
  // the pattern. The words go in unquoted, which makes them JSON booleans rather than strings.
  char json[kEngineJsonBufferBytes] = {};
  std::snprintf(json, sizeof(json), pattern, words...);
  return WithParameters([&json](IRtcEngineParameter& p) { return p.setParameters(json); }) == 0;
}

// Runs the call on the engine; false without one.
template <typename Call>
bool OnEngine(Call call) {
  Lock lock(Objects().mutex);
  // The null test comes first and stops the expression, so the call never sees a missing engine.
  return Objects().engine != nullptr && call(*Objects().engine) == 0;
}

// Strictly less leaves one byte for the terminating NUL: 127 bytes pass and 128 don't. Bytes
// count, not characters, so 42 characters of three bytes each fit (126) and 43 don't (129).
bool FitsJoinBuffer(const std::string& text) { return text.size() < kJoinBufferBytes; }

agora::rtc::VideoCanvas Canvas(void* window, uint32_t uid) {
  agora::rtc::VideoCanvas canvas;
  canvas.view = window;
  canvas.renderMode = kRenderModeHidden;
  canvas.uid = uid;
  return canvas;
}

}  // namespace

AGRtcEngine* AGRtcEngine::GetInstance(const std::string& app_id) {
  Lock lock(Objects().mutex);
  EngineObjects& objects = Objects();
  if (objects.adapter == nullptr) {
    objects.adapter = new AGRtcEngine();
  }
  // Makes sure the engine exists before initialize is called on it below; the lock is already held
  // and is taken a second time.
  GetSdkEngine();
  // An empty id fetches the adapter without initialising the engine, which is how the two free
  // functions at the end of the file use it.
  if (!app_id.empty()) {
    if (objects.handler == nullptr) {
      objects.handler = new AGEngineEventHandler();
    }
    agora::rtc::RtcEngineContext context;
    context.eventHandler = objects.handler;
    context.appId = app_id.c_str();
    objects.engine->initialize(context);
  }
  return objects.adapter;
}

IRtcEngine* AGRtcEngine::GetSdkEngine() {
  Lock lock(Objects().mutex);
  if (Objects().engine == nullptr) {
    Objects().engine = createAgoraRtcEngine();
  }
  return Objects().engine;
}

// Adapter and engine pointers handed out earlier are dead after this. Setting the fields to null
// makes a second call harmless and lets the next GetInstance build new objects, which again need a
// non-empty id to be initialised.
void AGRtcEngine::ReleaseInstance() {
  Lock lock(Objects().mutex);
  EngineObjects& objects = Objects();
  if (objects.engine != nullptr) {
    objects.engine->release(false);
  }
  delete objects.adapter;
  delete objects.handler;
  objects.engine = nullptr;
  objects.adapter = nullptr;
  objects.handler = nullptr;
}

bool AGRtcEngine::JoinChannel(const std::u16string& key, const std::u16string& channel,
                              uint32_t uid) {
  const std::string key_text = UTF16ToUTF8(key);
  const std::string channel_text = UTF16ToUTF8(channel);
  if (!FitsJoinBuffer(key_text) || !FitsJoinBuffer(channel_text)) {
    LOG_LINE(LV_ERR, u"AGRtcEngine::JoinChannel key or channel over {0} bytes")
        .AppendInt64(static_cast<int64_t>(kJoinBufferBytes - 1));
    return false;
  }
  // The lambda runs before OnEngine returns, so the references to the two local strings and their
  // c_str pointers stay valid for the whole call.
  return OnEngine([&](IRtcEngine& engine) {
    return engine.joinChannel(key_text.c_str(), channel_text.c_str(), nullptr, uid);
  });
}

bool AGRtcEngine::LeaveChannel() {
  // The preview is stopped first and its result is dropped; only leaveChannel decides the return
  // value.
  return OnEngine([](IRtcEngine& engine) {
    engine.stopPreview();
    return engine.leaveChannel();
  });
}

bool AGRtcEngine::EnableVideo(bool on) {
  return OnEngine(
      [on](IRtcEngine& engine) { return on ? engine.enableVideo() : engine.disableVideo(); });
}

bool AGRtcEngine::EnableLocalVideo(bool on) {
  return SetJson(
      R"({"rtc.video.capture":%s,"che.video.local.capture":%s,"che.video.local.render":%s,"che.video.local.send":%s})",
      Word(on), Word(on), Word(on), Word(on));
}

bool AGRtcEngine::MuteLocalAudio(bool mute) {
  return SetJson(R"({"rtc.audio.mute_me":%s,"che.audio.mute_me":%s})", Word(mute), Word(mute));
}

// The two settings are opposites: muting writes mute_me true and local.send false.
// EnableLocalVideo writes local.send as well, so whichever of the two runs last decides it.
bool AGRtcEngine::MuteLocalVideo(bool mute) {
  return SetJson(R"({"rtc.video.mute_me":%s,"che.video.local.send":%s})", Word(mute), Word(!mute));
}

bool AGRtcEngine::LocalVideoPreview(void* window, bool on) {
  Lock lock(Objects().mutex);
  // Asking for a preview without an engine falls through to the switch-off path, where each step
  // finds no engine and the result is false.
  if (on && Objects().engine != nullptr) {
    EnableLocalVideo(true);
    MuteLocalVideo(false);
    SetLocalMirror(false);
    Objects().engine->setupLocalVideo(Canvas(window, 0));
    return Objects().engine->startPreview() == 0;
  }
  EnableLocalVideo(false);
  MuteLocalVideo(true);
  return OnEngine([](IRtcEngine& engine) { return engine.stopPreview(); });
}

bool AGRtcEngine::SetupLocalVideo(void* window) {
  Lock lock(Objects().mutex);
  if (Objects().engine == nullptr) {
    return false;
  }
  Objects().engine->setupLocalVideo(Canvas(window, 0));
  return true;
}

bool AGRtcEngine::SetupRemoteVideo(void* window, uint32_t uid) {
  return OnEngine(
      [window, uid](IRtcEngine& engine) { return engine.setupRemoteVideo(Canvas(window, uid)); });
}

bool AGRtcEngine::SetLocalMirror(bool on) {
  return WithParameters([on](IRtcEngineParameter& p) {
           return p.setString("che.video.localViewMirrorSetting",
                              on ? "forceMirror" : "disableMirror");
         }) == 0;
}

void AGRtcEngine::SetChannelProfile(int profile) {
  OnEngine([profile](IRtcEngine& engine) { return engine.setChannelProfile(profile); });
}

void AGRtcEngine::SetClientRole(int role, const std::string& key) {
  OnEngine([role, &key](IRtcEngine& engine) { return engine.setClientRole(role, key.c_str()); });
}

void AGRtcEngine::SetAudioProfile(int profile, int scenario) {
  OnEngine([profile, scenario](IRtcEngine& engine) {
    return engine.setAudioProfile(profile, scenario);
  });
}

void AGRtcEngine::SetVideoProfile(VideoProfile profile) {
  OnEngine([profile](IRtcEngine& engine) {
    return engine.setVideoProfile(static_cast<int>(profile), false);
  });
}

bool AGRtcEngine::SetLogFile(uint32_t filter, const std::u16string& path) {
  char utf8[kPathBufferBytes] = {};
  const std::string path_text = UTF16ToUTF8(path);
  // Copies at most 259 bytes into the cleared buffer, so the last byte stays zero and the text is
  // terminated even when the path is longer.
  std::strncpy(utf8, path_text.c_str(), sizeof(utf8) - 1);
  return WithParameters([filter, &utf8](IRtcEngineParameter& p) {
           char converted[kPathBufferBytes] = {};
           const char* file =
               p.convertPath(utf8, converted, sizeof(converted)) == 0 ? converted : utf8;
           // Both settings are attempted even if the first fails, and success needs both. The mask
           // drops all other bits of the filter: 0xFFFF becomes 0x80F.
           const int filter_result = p.setUInt("rtc.log_filter", filter & kLogFilterMask);
           const int file_result = p.setString("rtc.log_file", file);
           return filter_result == 0 && file_result == 0 ? 0 : -1;
         }) == 0;
}

void AGRtcEngine::SetVideoCaptureType(int type) {
  WithParameters(
      [type](IRtcEngineParameter& p) { return p.setInt("che.video.videoCaptureType", type); });
}

void AGRtcEngine::EnableMoreFecScheme(bool on) {
  WithParameters(
      [on](IRtcEngineParameter& p) { return p.setBool("che.video.moreFecSchemeEnable", on); });
}

void AGRtcEngine::SetPreferFrameRate(bool on) {
  SetJson(R"({"rtc.video.prefer_frame_rate":%s,"che.video.prefer_frame_rate":%s})", Word(on),
          Word(on));
}

int AGRtcEngine::StartRecordingService(const std::string& key) {
  Lock lock(Objects().mutex);
  // Without an engine the answer is 0, not the -7 that WithParameters would give. The lock is held
  // over both steps, so the engine can't vanish between the test and the call.
  if (Objects().engine == nullptr) {
    return 0;
  }
  return WithParameters([&key](IRtcEngineParameter& p) {
    return p.setString("rtc.api.start_recording_service", key.c_str());
  });
}

int AGRtcEngine::StopRecordingService(const std::string& key) {
  Lock lock(Objects().mutex);
  if (Objects().engine == nullptr) {
    return 0;
  }
  return WithParameters([&key](IRtcEngineParameter& p) {
    return p.setString("rtc.api.stop_recording_service", key.c_str());
  });
}

bool AgoraLocalVideoPreview(void* window, bool on) {
  return AGRtcEngine::GetInstance(std::string())->LocalVideoPreview(on ? window : nullptr, on);
}

// Hiding passes a null window whatever the caller gave, which unbinds this uid's video.
bool AgoraShowRemoteVideo(void* window, uint32_t uid, bool show) {
  return AGRtcEngine::GetInstance(std::string())->SetupRemoteVideo(show ? window : nullptr, uid);
}
