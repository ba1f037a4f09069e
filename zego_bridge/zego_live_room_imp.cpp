/*
 * Drives the SDK's global functions on behalf of one room object, always on the main publish
 * channel where a channel is asked for. SetLogDir and SetAppInfo only store values, which Init
 * then hands to the SDK, so they have to come before it. Init also creates the callback adapter
 * through which results come back; UnInit unregisters and deletes it. The object itself keeps
 * little state: whether the SDK is set up, whether a publish was started, and the next mixing
 * number. Device queries return their lists as JSON text.
 */
#include "zego_bridge/zego_live_room_imp.h"

#include <json/json.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/zego_sdk/zego_live_room.h"
#include "zego_bridge/zego_live_room_callback.h"

namespace LIVEROOM = ZEGO::LIVEROOM;

namespace {

constexpr auto kMain = ZEGO::AV::PUBLISH_CHN_MAIN;
// 2 * 1024 * 1024 bytes, or 2 MiB.
constexpr unsigned long long kSdkLogBytes = 2097152;
constexpr int kBusinessType = 0;
constexpr int kNetType = 2;
// Capture, encoding and the mixed output share this size, frame rate and bitrate, so a change here
// reaches Init, StartPublishing and MixStream alike.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBitrate = 600000;
constexpr int kFps = 15;
constexpr int kAudioChannels = 2;
constexpr int kPublishFlag = 2;
constexpr int kPlayVolume = 100;

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, value);
}

// The SDK's device records as one JSON object of id to name, or null for none.
std::string DeviceListText(ZEGO::AV::DeviceInfo* devices, int count) {
  // Starts as a JSON null and turns into an object at the first assignment, so no devices give the
  // text null and not {}.
  Json::Value list;
  for (int i = 0; devices != nullptr && i < count; ++i) {
    const auto& device = devices[i];
    const std::string id(device.szDeviceId, strnlen(device.szDeviceId, sizeof(device.szDeviceId)));
    // Two devices with the same id share one member, and the later name wins.
    list[id] =
        std::string(device.szDeviceName, strnlen(device.szDeviceName, sizeof(device.szDeviceName)));
  }
  // The SDK's array is released here, after its texts were copied; callers must not touch devices
  // again.
  LIVEROOM::FreeDeviceList(devices);
  return CompactJson(list);
}

std::string DefaultDeviceId(ZEGO::AV::AudioDeviceType type) {
  char buffer[512] = {};
  // Carries the buffer's capacity into the call and is read afterwards as the length of the id.
  unsigned int length = sizeof(buffer);
  LIVEROOM::GetDefaultAudioDeviceId(type, buffer, &length);
  // The cap keeps the read inside the buffer: a reported length of 600 still copies only 512
  // bytes.
  return std::string(buffer, std::min<size_t>(length, sizeof(buffer)));
}

// Input stream ids of a mixing request: the text elements of a JSON array that fit
// the SDK's field; anything else names no input.
std::vector<std::string> MixInputs(const char* inputs_json) {
  std::vector<std::string> inputs;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string text = Text(inputs_json);
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isArray()) {
    return inputs;
  }
  for (const Json::Value& element : root) {
    // An id needs room for its closing null, hence less than and not equal. Ids that are too long
    // are skipped rather than cut, since a cut id would name another stream: ["a", 5, "b"] gives a
    // and b.
    if (element.isString() && element.asString().size() < ZEGO::AV::kMixStreamIdBytes) {
      inputs.push_back(element.asString());
    }
  }
  return inputs;
}

// Fills the field with zeros first, so the text always ends in a null and no old bytes remain
// behind it. At most size - 1 characters are copied: with size 4, abcdef becomes abc. The size
// must be at least 1, or size - 1 wraps around.
void CopyField(const std::string& text, char* field, size_t size) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

ZegoLiveRoomImp::~ZegoLiveRoomImp() { UnInit(); }

void ZegoLiveRoomImp::SetLogDir(const char* directory) {
  const std::string text = Text(directory);
  // A path that does not fit is stored as empty instead of cut, because a cut path would name a
  // different directory; Init then leaves the SDK's log directory alone.
  CopyField(text.size() < kLogDirBytes ? text : std::string(), log_dir_, sizeof(log_dir_));
}

// app_sign must point to at least kSignBytes bytes, or be null to clear the stored ones. Init
// reads both values, so a change after it waits for the next UnInit and Init.
void ZegoLiveRoomImp::SetAppInfo(uint32_t app_id, const unsigned char* app_sign) {
  app_id_ = app_id;
  std::memset(app_sign_, 0, sizeof(app_sign_));
  if (app_sign != nullptr) {
    std::memcpy(app_sign_, app_sign, kSignBytes);
  }
}

void ZegoLiveRoomImp::Init(const char* user_name, const char* user_id,
                           ZegoLiveRoomCallbacks callbacks) {
  // The SDK is set up once until UnInit. A repeated Init skips this block, so its user and
  // callbacks are ignored and only the settings below are applied again.
  if (initialised_ == 0) {
    if (log_dir_[0] != '\0') {
      LIVEROOM::SetLogDirAndSize(log_dir_, kSdkLogBytes);
    }
    LIVEROOM::SetVerbose(true);
    LIVEROOM::SetBusinessType(kBusinessType);
    LIVEROOM::SetUser(user_id, user_name);
    LIVEROOM::SetNetType(kNetType);
    LIVEROOM::SetUseTestEnv(false);
    LIVEROOM::SetVideoCaptureFactory(nullptr, kMain);
    LIVEROOM::SetVideoFilterFactory(nullptr, kMain);
    callback_ = new ZegoLiveRoomCallback();
    // The handlers go in before the adapter is registered, and the adapter is registered before
    // InitSDK, so that the result of the initialisation finds its handler.
    callback_->SetCallbacks(std::move(callbacks));
    LIVEROOM::SetLivePublisherCallback(callback_);
    LIVEROOM::SetLivePlayerCallback(callback_);
    LIVEROOM::SetRoomCallback(callback_);
    LIVEROOM::InitSDK(app_id_, app_sign_, static_cast<int>(kSignBytes));
  }
  LIVEROOM::SetPlayVolume(kPlayVolume, nullptr);
  LIVEROOM::SetRoomConfig(true, true);
  LIVEROOM::SetVideoCaptureResolution(kWidth, kHeight, kMain);
  LIVEROOM::SetVideoEncodeResolution(kWidth, kHeight, kMain);
  LIVEROOM::SetVideoBitrate(kBitrate, kMain);
  LIVEROOM::SetVideoFPS(kFps, kMain);
  initialised_ = 1;
}

void ZegoLiveRoomImp::UnInit() {
  // Makes a second call do nothing, such as the destructor's after an explicit UnInit. The app
  // data and log directory stay stored for another Init.
  if (initialised_ == 0) {
    return;
  }
  LIVEROOM::SetLivePublisherCallback(nullptr);
  LIVEROOM::SetLivePlayerCallback(nullptr);
  LIVEROOM::SetRoomCallback(nullptr);
  LIVEROOM::UnInitSDK();
  // The SDK calls no callback after it was replaced, so the adapter can go now
  // instead of living until the process ends.
  delete callback_;
  callback_ = nullptr;
  initialised_ = 0;
}

bool ZegoLiveRoomImp::LoginRoom(const char* room_id, const char* room_name, int role) {
  // Microphone, speaker and camera are switched on at every login, which overrides an earlier
  // EnableCamera(false).
  LIVEROOM::EnableMic(true);
  LIVEROOM::EnableSpeaker(true);
  LIVEROOM::EnableCamera(true, kMain);
  return LIVEROOM::LoginRoom(room_id, role, room_name);
}

bool ZegoLiveRoomImp::LogoutRoom() {
  LIVEROOM::EnableAux(false);
  return LIVEROOM::LogoutRoom();
}

void ZegoLiveRoomImp::StartPublishing(const char* title, const char* stream_id, void* window) {
  // A running publish is stopped before the new id is checked, so a call with an empty id simply
  // ends the current one.
  if (publishing_) {
    StopPublishing();
  }
  if (Empty(stream_id)) {
    return;
  }
  LIVEROOM::SetAudioChannelCount(kAudioChannels);
  LIVEROOM::SetVideoFPS(kFps, kMain);
  LIVEROOM::SetVideoBitrate(kBitrate, kMain);
  LIVEROOM::SetVideoCaptureResolution(kWidth, kHeight, kMain);
  LIVEROOM::SetVideoEncodeResolution(kWidth, kHeight, kMain);
  // Without a window the preview is left untouched and publishing goes ahead.
  if (window != nullptr) {
    LIVEROOM::SetPreviewView(window, kMain);
    LIVEROOM::SetPreviewViewMode(ZEGO::AV::ZegoVideoViewModeScaleToFill, kMain);
    LIVEROOM::StartPreview(kMain);
  }
  // Holds whether the SDK took the request; how the publish goes on is reported through
  // on_publish_state.
  publishing_ = LIVEROOM::StartPublishing(title, stream_id, kPublishFlag, "");
}

bool ZegoLiveRoomImp::StopPublishing() {
  LIVEROOM::StopPreview(kMain);
  LIVEROOM::StopPublishing(0, nullptr, kMain);
  // The answer tells whether the preview window was detached, not whether publishing stopped.
  const bool result = LIVEROOM::SetPreviewView(nullptr, kMain);
  publishing_ = false;
  return result;
}

bool ZegoLiveRoomImp::StopPreview() { return LIVEROOM::StopPreview(kMain); }

bool ZegoLiveRoomImp::SetVideoDevice(const char* camera_id) {
  return LIVEROOM::SetVideoDevice(camera_id, kMain);
}

bool ZegoLiveRoomImp::SetPreviewView(void* window) {
  LIVEROOM::SetPreviewView(window, kMain);
  // Fills the window by another view mode than StartPublishing, so whichever of the two ran last
  // decides. Only this second call's result is returned.
  return LIVEROOM::SetPreviewViewMode(ZEGO::AV::ZegoVideoViewModeScaleAspectFill, kMain);
}

bool ZegoLiveRoomImp::StartPreview() { return LIVEROOM::StartPreview(kMain); }

// Sends the complete input list each time rather than a change to it, so a caller must name every
// stream that should stay in the mix.
void ZegoLiveRoomImp::MixStream(const char* output_stream_id, const char* inputs_json) {
  // The number is used up even when the output id is refused below, so the SDK may see gaps in the
  // sequence.
  const int sequence = mix_sequence_++;
  const std::string output = Text(output_stream_id);
  if (output.size() >= ZEGO::AV::kMixStreamIdBytes) {
    return;
  }
  std::vector<std::string> ids = MixInputs(inputs_json);
  std::vector<ZEGO::AV::ZegoMixStreamInput> inputs(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    CopyField(ids[i], inputs[i].szStreamID, sizeof(inputs[i].szStreamID));
    // Every input gets the same full-frame rectangle, 0, 0, 480, 640, with the height before the
    // width.
    inputs[i].layout = {0, 0, kHeight, kWidth};
  }
  ZEGO::AV::ZegoCompleteMixStreamConfig config;
  CopyField(output, config.szOutputStream, sizeof(config.szOutputStream));
  config.bOutputIsUrl = false;
  config.nOutputFps = kFps;
  config.nOutputBitrate = kBitrate;
  config.nOutputWidth = kWidth;
  config.nOutputHeight = kHeight;
  config.nChannels = kAudioChannels;
  // The configuration only points into inputs, so the vector must stay alive and unchanged until
  // the MixStream call returns.
  config.pInputStreamList = inputs.empty() ? nullptr : inputs.data();
  config.nInputStreamCount = static_cast<int>(inputs.size());
  LIVEROOM::MixStream(config, sequence);
}

void ZegoLiveRoomImp::StopMixStream(const char* output_stream_id) {
  // A default Json::Value is written as null, which MixInputs does not accept as an array, so the
  // mix is requested with zero inputs.
  MixStream(output_stream_id, CompactJson(Json::Value()).c_str());
}

bool ZegoLiveRoomImp::SetPublishStreamExtraInfo(const char* extra_info) {
  return LIVEROOM::SetPublishStreamExtraInfo(extra_info, kMain);
}

void ZegoLiveRoomImp::StartPlayingStream(const char* stream_id, void* window) {
  if (Empty(stream_id)) {
    return;
  }
  // The view mode is set by stream id before playing starts.
  LIVEROOM::SetViewMode(ZEGO::AV::ZegoVideoViewModeScaleToFill, stream_id);
  LIVEROOM::StartPlayingStream(stream_id, window, nullptr);
}

void ZegoLiveRoomImp::StopPlayingStream(const char* stream_id) {
  if (!Empty(stream_id)) {
    LIVEROOM::StopPlayingStream(stream_id);
  }
}

bool ZegoLiveRoomImp::RespondJoinLiveReq(int sequence, int answer) {
  return LIVEROOM::RespondJoinLiveReq(sequence, answer);
}

int ZegoLiveRoomImp::RequestJoinLive() { return LIVEROOM::RequestJoinLive(); }

// Reflects the last StartPublishing or StopPublishing call; publish events from the SDK do not
// change it.
bool ZegoLiveRoomImp::IsPublishing() { return publishing_; }

std::string ZegoLiveRoomImp::GetAudioInputDeviceList() {
  int count = 0;
  ZEGO::AV::DeviceInfo* devices = LIVEROOM::GetAudioDeviceList(ZEGO::AV::AudioDevice_Input, count);
  return DeviceListText(devices, count);
}

int ZegoLiveRoomImp::GetMicDeviceVolume(const char* device_id) {
  return LIVEROOM::GetMicDeviceVolume(device_id);
}

void ZegoLiveRoomImp::SetAudioInputDevice(const char* device_id) {
  // An empty id leaves the current microphone in use.
  if (!Empty(device_id)) {
    LIVEROOM::SetAudioDevice(ZEGO::AV::AudioDevice_Input, device_id);
  }
}

void ZegoLiveRoomImp::SetMicDeviceVolume(const char* device_id, int volume) {
  if (!Empty(device_id)) {
    LIVEROOM::SetMicDeviceVolume(device_id, volume);
  }
}

float ZegoLiveRoomImp::GetCaptureSoundLevel() { return LIVEROOM::GetCaptureSoundLevel(); }

bool ZegoLiveRoomImp::EnableLoopback(bool on) { return LIVEROOM::EnableLoopback(on); }

std::string ZegoLiveRoomImp::GetDefaultAudioInputDeviceId() {
  return DefaultDeviceId(ZEGO::AV::AudioDevice_Input);
}

std::string ZegoLiveRoomImp::GetAudioOutputDeviceList() {
  int count = 0;
  ZEGO::AV::DeviceInfo* devices = LIVEROOM::GetAudioDeviceList(ZEGO::AV::AudioDevice_Output, count);
  return DeviceListText(devices, count);
}

int ZegoLiveRoomImp::GetSpeakerDeviceVolume(const char* device_id) {
  return LIVEROOM::GetSpeakerDeviceVolume(device_id);
}

bool ZegoLiveRoomImp::SetAudioOutputDevice(const char* device_id) {
  return LIVEROOM::SetAudioDevice(ZEGO::AV::AudioDevice_Output, device_id);
}

void ZegoLiveRoomImp::SetSpeakerDeviceVolume(const char* device_id, int volume) {
  LIVEROOM::SetSpeakerDeviceVolume(device_id, volume);
}

std::string ZegoLiveRoomImp::GetDefaultAudioOutputDeviceId() {
  return DefaultDeviceId(ZEGO::AV::AudioDevice_Output);
}

// Makes the same SDK call as SetVideoDevice, so the later of the two decides the camera.
bool ZegoLiveRoomImp::SelectVideoDevice(const char* camera_id) {
  return LIVEROOM::SetVideoDevice(camera_id, kMain);
}

std::string ZegoLiveRoomImp::GetVideoDeviceList() {
  int count = 0;
  ZEGO::AV::DeviceInfo* devices = LIVEROOM::GetVideoDeviceList(count);
  return DeviceListText(devices, count);
}

bool ZegoLiveRoomImp::EnableCamera(bool on) { return LIVEROOM::EnableCamera(on, kMain); }
