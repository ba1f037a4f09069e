/*
 * Exposes the SDK's free functions and maps them onto the one ZegoEngine. Apart from
 * FreeDeviceList, each function names itself to the call journal, then either hands its arguments
 * to the engine or, for settings the engine does not take, just returns. C strings become
 * std::string on the way in, and device lists go out as arrays that the caller gives back to
 * FreeDeviceList. Results of room, publish, play and mix requests arrive later through the
 * installed callbacks, so those callbacks belong in place before the requests are made.
 */
#include "platform/zego_sdk/zego_live_room.h"

#include <algorithm>
#include <cstring>

#include "platform/zego_sdk/zego_call_journal.h"
#include "platform/zego_sdk/zego_engine.h"
#include "platform/zego_sdk/zego_sdk_log.h"

namespace ZEGO {
namespace LIVEROOM {

namespace {

using zego_sdk::DeviceKind;
using zego_sdk::ZegoCallJournal;
using zego_sdk::ZegoEngine;

// Building a std::string from null is undefined, so null becomes empty here; the engine cannot
// tell a null argument from an empty one.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Reads a fixed field up to its null byte, never past the field.
std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

// Whatever is not the input type counts as a speaker, including values outside the enum.
DeviceKind AudioKind(AudioDeviceType type) {
  return type == AV::AudioDevice_Input ? zego_sdk::kMicrophone : zego_sdk::kSpeaker;
}

// The array comes from new[] and passes to the caller. No devices gives null with count set to 0,
// so callers should go by count before they read the list.
DeviceInfo* ToDeviceList(const std::vector<zego_sdk::Device>& devices, int& count) {
  count = static_cast<int>(devices.size());
  if (devices.empty()) {
    return nullptr;
  }
  auto* list = new DeviceInfo[devices.size()];
  for (size_t i = 0; i < devices.size(); ++i) {
    zego_sdk::CopyText(devices[i].id, list[i].szDeviceId, sizeof(list[i].szDeviceId));
    zego_sdk::CopyText(devices[i].name, list[i].szDeviceName, sizeof(list[i].szDeviceName));
  }
  return list;
}

}  // namespace

bool SetLogDirAndSize(const char* log_dir, unsigned long long size) {
  ZegoCallJournal("SetLogDirAndSize") << log_dir << static_cast<int64_t>(size);
  zego_sdk::ZegoSdkLog::Open(Text(log_dir), size);
  return true;
}

void SetVerbose(bool on) { ZegoCallJournal("SetVerbose") << on; }

void SetBusinessType(int type) { ZegoCallJournal("SetBusinessType") << type; }

bool SetUser(const char* user_id, const char* user_name) {
  ZegoCallJournal("SetUser") << user_id << user_name;
  ZegoEngine::Get().SetUser(Text(user_id), Text(user_name));
  return true;
}

void SetNetType(int type) { ZegoCallJournal("SetNetType") << type; }

void SetUseTestEnv(bool on) { ZegoCallJournal("SetUseTestEnv") << on; }

void SetVideoCaptureFactory(AV::VideoCaptureFactory* factory, PublishChannelIndex channel) {
  // Only the factory's address is recorded; it is neither called nor kept for later use.
  ZegoCallJournal("SetVideoCaptureFactory")
      << static_cast<const void*>(factory) << static_cast<int>(channel);
}

void SetVideoFilterFactory(AV::VideoFilterFactory* factory, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoFilterFactory")
      << static_cast<const void*>(factory) << static_cast<int>(channel);
}

bool SetConfig(const char* config) {
  const std::string text = Text(config);
  ZegoCallJournal("SetConfig") << text;
  // The text only has to contain an equals sign: "a=1" gives true, while "a" and null give false.
  // Nothing is stored beyond the journal entry.
  return text.find('=') != std::string::npos;
}

bool InitSDK(unsigned int app_id, const unsigned char* sign, int sign_length) {
  // The journal gets the length of the sign, not its bytes.
  ZegoCallJournal("InitSDK") << app_id << sign_length;
  // The hub settings read sign_length bytes through this pointer, and QByteArray takes a negative
  // length as a request to search for a null byte, so both cases are refused before the engine
  // sees them.
  if (sign == nullptr || sign_length <= 0) {
    return false;
  }
  return ZegoEngine::Get().Init(app_id, sign, sign_length);
}

bool UnInitSDK() {
  ZegoCallJournal("UnInitSDK");
  // This joins the event thread, so calling it from inside a callback would make that thread wait
  // for itself.
  return ZegoEngine::Get().UnInit();
}

// The engine holds a bare pointer and takes no ownership, so the object has to outlive its
// installation. The same goes for the publisher and player callbacks.
bool SetRoomCallback(IRoomCallback* callback) {
  ZegoCallJournal("SetRoomCallback") << static_cast<const void*>(callback);
  ZegoEngine::Get().SetRoomCallback(callback);
  return true;
}

bool SetLivePublisherCallback(ILivePublisherCallback* callback) {
  ZegoCallJournal("SetLivePublisherCallback") << static_cast<const void*>(callback);
  ZegoEngine::Get().SetPublisherCallback(callback);
  return true;
}

bool SetLivePlayerCallback(ILivePlayerCallback* callback) {
  ZegoCallJournal("SetLivePlayerCallback") << static_cast<const void*>(callback);
  ZegoEngine::Get().SetPlayerCallback(callback);
  return true;
}

// The volume of a played stream is journaled only; the engine's own volumes are kept by device,
// not by stream.
bool SetPlayVolume(int volume, const char* stream_id) {
  ZegoCallJournal("SetPlayVolume") << volume << stream_id;
  return true;
}

void SetRoomConfig(bool audience_create_room, bool user_state_update) {
  ZegoCallJournal("SetRoomConfig") << audience_create_room << user_state_update;
}

bool LoginRoom(const char* room_id, int role, const char* room_name) {
  ZegoCallJournal("LoginRoom") << room_id << role << room_name;
  // The bool is not the outcome of the login, which comes back through DeliverLoginResult with the
  // room's streams.
  return ZegoEngine::Get().LoginRoom(Text(room_id), role, Text(room_name));
}

bool LogoutRoom() {
  ZegoCallJournal("LogoutRoom");
  return ZegoEngine::Get().LogoutRoom();
}

int RequestJoinLive() {
  ZegoCallJournal("RequestJoinLive");
  return ZegoEngine::Get().RequestJoinLive();
}

bool RespondJoinLiveReq(int seq, int answer) {
  ZegoCallJournal("RespondJoinLiveReq") << seq << answer;
  // The number is that of the request being answered, by which the engine finds who asked. The
  // engine's method returns nothing, so true here does not show that the number was known.
  ZegoEngine::Get().RespondJoinLive(seq, answer);
  return true;
}

// Like the video and preview setters below, this reaches the journal but not the engine, and it
// returns true whatever the value, zero and negative ones included.
bool SetAudioChannelCount(int count) {
  ZegoCallJournal("SetAudioChannelCount") << count;
  return true;
}

bool SetVideoFPS(int fps, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoFPS") << fps << static_cast<int>(channel);
  return true;
}

bool SetVideoBitrate(int bitrate, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoBitrate") << bitrate << static_cast<int>(channel);
  return true;
}

bool SetVideoCaptureResolution(int width, int height, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoCaptureResolution") << width << height << static_cast<int>(channel);
  return true;
}

bool SetVideoEncodeResolution(int width, int height, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoEncodeResolution") << width << height << static_cast<int>(channel);
  return true;
}

bool SetPreviewView(void* view, PublishChannelIndex channel) {
  ZegoCallJournal("SetPreviewView") << static_cast<const void*>(view) << static_cast<int>(channel);
  return true;
}

bool SetPreviewViewMode(ZegoVideoViewMode mode, PublishChannelIndex channel) {
  ZegoCallJournal("SetPreviewViewMode") << static_cast<int>(mode) << static_cast<int>(channel);
  return true;
}

bool StartPreview(PublishChannelIndex channel) {
  ZegoCallJournal("StartPreview") << static_cast<int>(channel);
  return true;
}

bool StopPreview(PublishChannelIndex channel) {
  ZegoCallJournal("StopPreview") << static_cast<int>(channel);
  return true;
}

bool StartPublishing(const char* title, const char* stream_id, int flag, const char* params) {
  ZegoCallJournal("StartPublishing") << title << stream_id << flag << params;
  // The engine takes the stream id first and the title second, the reverse of this function. Both
  // are strings, so a mix-up would still compile. The flag and params stay in the journal.
  return ZegoEngine::Get().StartPublishing(Text(stream_id), Text(title));
}

bool StopPublishing(int flag, const char* message, PublishChannelIndex channel) {
  ZegoCallJournal("StopPublishing") << flag << message << static_cast<int>(channel);
  // The engine's method has no channel parameter, so a stop on one channel ends whatever the
  // engine is publishing.
  return ZegoEngine::Get().StopPublishing();
}

bool SetPublishStreamExtraInfo(const char* extra_info, PublishChannelIndex channel) {
  ZegoCallJournal("SetPublishStreamExtraInfo") << extra_info << static_cast<int>(channel);
  return true;
}

bool MixStream(const AV::ZegoCompleteMixStreamConfig& config, int seq) {
  zego_sdk::MixRequest request;
  request.seq = seq;
  request.output = FieldText(config.szOutputStream, sizeof(config.szOutputStream));
  request.output_is_url = config.bOutputIsUrl;
  request.fps = config.nOutputFps;
  request.bitrate = config.nOutputBitrate;
  request.width = config.nOutputWidth;
  request.height = config.nOutputHeight;
  request.channels = config.nChannels;
  // A null list counts as empty whatever the count says, and a zero or negative count adds
  // nothing. The two vectors grow together, so inputs[i] belongs to layouts[i]: three inputs fill
  // indexes 0 to 2 of both.
  for (int i = 0; config.pInputStreamList != nullptr && i < config.nInputStreamCount; ++i) {
    const AV::ZegoMixStreamInput& input = config.pInputStreamList[i];
    request.inputs.push_back(FieldText(input.szStreamID, sizeof(input.szStreamID)));
    request.layouts.push_back(input.layout);
  }
  // This is the caller's count, so with a null list and a count of 2 the journal shows 2 while the
  // request has no inputs.
  ZegoCallJournal("MixStream") << request.output << config.nInputStreamCount << seq;
  return ZegoEngine::Get().MixStream(request);
}

bool SetViewMode(ZegoVideoViewMode mode, const char* stream_id) {
  ZegoCallJournal("SetViewMode") << static_cast<int>(mode) << stream_id;
  return true;
}

bool StartPlayingStream(const char* stream_id, void* view, const char* params) {
  ZegoCallJournal("StartPlayingStream") << stream_id << static_cast<const void*>(view) << params;
  // The view and params are only journaled; the engine knows a played stream by its id alone.
  return ZegoEngine::Get().StartPlaying(Text(stream_id));
}

bool StopPlayingStream(const char* stream_id) {
  ZegoCallJournal("StopPlayingStream") << stream_id;
  return ZegoEngine::Get().StopPlaying(Text(stream_id));
}

// Switching the microphone, speaker, camera or mixing sources on or off is only recorded, so the
// engine's selected devices and volumes stay as they were.
void EnableMic(bool on) { ZegoCallJournal("EnableMic") << on; }

void EnableSpeaker(bool on) { ZegoCallJournal("EnableSpeaker") << on; }

bool EnableAux(bool on) {
  ZegoCallJournal("EnableAux") << on;
  return true;
}

bool EnableLoopback(bool on) {
  ZegoCallJournal("EnableLoopback") << on;
  return true;
}

bool EnableCamera(bool on, PublishChannelIndex channel) {
  ZegoCallJournal("EnableCamera") << on << static_cast<int>(channel);
  return true;
}

DeviceInfo* GetAudioDeviceList(AudioDeviceType type, int& count) {
  ZegoCallJournal("GetAudioDeviceList") << static_cast<int>(type);
  return ToDeviceList(ZegoEngine::Get().Devices(AudioKind(type)), count);
}

DeviceInfo* GetVideoDeviceList(int& count) {
  ZegoCallJournal("GetVideoDeviceList");
  return ToDeviceList(ZegoEngine::Get().Devices(zego_sdk::kCamera), count);
}

// Matches the new[] in ToDeviceList. Null is fine, so the result of an empty list can be passed as
// well.
void FreeDeviceList(DeviceInfo* list) { delete[] list; }

bool SetAudioDevice(AudioDeviceType type, const char* device_id) {
  ZegoCallJournal("SetAudioDevice") << static_cast<int>(type) << device_id;
  return ZegoEngine::Get().SelectDevice(AudioKind(type), Text(device_id));
}

bool SetVideoDevice(const char* device_id, PublishChannelIndex channel) {
  ZegoCallJournal("SetVideoDevice") << device_id << static_cast<int>(channel);
  // Selection is by device kind, not by channel, so a choice for one channel replaces the camera
  // chosen for another.
  return ZegoEngine::Get().SelectDevice(zego_sdk::kCamera, Text(device_id));
}

void GetDefaultAudioDeviceId(AudioDeviceType type, char* device_id, unsigned int* length) {
  ZegoCallJournal("GetDefaultAudioDeviceId") << static_cast<int>(type);
  // On a refused call the buffer and length stay untouched. A length of 0 has to stop here,
  // because the unsigned subtraction below would wrap to a huge limit.
  if (device_id == nullptr || length == nullptr || *length == 0) {
    return;
  }
  const std::string id = ZegoEngine::Get().DefaultDeviceId(AudioKind(type));
  // The length comes in as the buffer size and goes out as the characters copied, without the null
  // byte. With size 8, the id "microphone" is cut to "microph": 7 characters, a null byte at index
  // 7, and 7 as the length.
  const size_t copied = std::min<size_t>(id.size(), *length - 1);
  std::memcpy(device_id, id.data(), copied);
  device_id[copied] = '\0';
  *length = static_cast<unsigned int>(copied);
}

// Volumes are kept per device kind, so a microphone and a speaker with the same id have separate
// values.
int GetMicDeviceVolume(const char* device_id) {
  ZegoCallJournal("GetMicDeviceVolume") << device_id;
  return ZegoEngine::Get().Volume(zego_sdk::kMicrophone, Text(device_id));
}

int GetSpeakerDeviceVolume(const char* device_id) {
  ZegoCallJournal("GetSpeakerDeviceVolume") << device_id;
  return ZegoEngine::Get().Volume(zego_sdk::kSpeaker, Text(device_id));
}

void SetMicDeviceVolume(const char* device_id, int volume) {
  ZegoCallJournal("SetMicDeviceVolume") << device_id << volume;
  // The volume is passed on without a range check here.
  ZegoEngine::Get().SetVolume(zego_sdk::kMicrophone, Text(device_id), volume);
}

void SetSpeakerDeviceVolume(const char* device_id, int volume) {
  ZegoCallJournal("SetSpeakerDeviceVolume") << device_id << volume;
  ZegoEngine::Get().SetVolume(zego_sdk::kSpeaker, Text(device_id), volume);
}

float GetCaptureSoundLevel() {
  ZegoCallJournal("GetCaptureSoundLevel");
  return ZegoEngine::Get().CaptureSoundLevel();
}

}  // namespace LIVEROOM
}  // namespace ZEGO
