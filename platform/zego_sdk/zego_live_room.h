/*
 * Declares the live-room SDK as free functions over one shared state. There is no handle to pass,
 * so all callers work on the same settings, login and callbacks. Configuration goes in before
 * InitSDK, and callbacks should be installed before the requests whose answers they receive. The
 * direct result of such a request is not its final answer, which comes later on another thread.
 */
#pragma once

#include "platform/zego_sdk/device_state_callback.h"
#include "platform/zego_sdk/live_player_callback.h"
#include "platform/zego_sdk/live_publisher_callback.h"
#include "platform/zego_sdk/room_callback.h"
#include "platform/zego_sdk/zego_av_defines.h"
#include "platform/zego_sdk/zego_live_room_defines.h"

// The live-room SDK's calls. Answers to requests (login, publish, play, mixing)
// arrive later on the SDK's event thread through the installed callbacks.
namespace ZEGO {
namespace LIVEROOM {

using AV::AudioDeviceType;
using AV::DeviceInfo;
using AV::PublishChannelIndex;
using AV::ZegoVideoViewMode;

// Set-up
bool SetLogDirAndSize(const char* log_dir, unsigned long long size);
void SetVerbose(bool on);
void SetBusinessType(int type);
bool SetUser(const char* user_id, const char* user_name);
void SetNetType(int type);
void SetUseTestEnv(bool on);
void SetVideoCaptureFactory(AV::VideoCaptureFactory* factory, PublishChannelIndex channel);
void SetVideoFilterFactory(AV::VideoFilterFactory* factory, PublishChannelIndex channel);
// One "key=value" setting, taken by the next InitSDK.
bool SetConfig(const char* config);
// The sign is passed as bytes with an explicit length, so a zero byte inside it does not end it.
bool InitSDK(unsigned int app_id, const unsigned char* sign, int sign_length);
bool UnInitSDK();
// After a setter returns, no event of the callback it replaced is still running.
bool SetRoomCallback(IRoomCallback* callback);
// As with the room callback, the replaced object may be destroyed once this returns but not
// earlier, because one of its events may still be running.
bool SetLivePublisherCallback(ILivePublisherCallback* callback);
bool SetLivePlayerCallback(ILivePlayerCallback* callback);
bool SetPlayVolume(int volume, const char* stream_id);
void SetRoomConfig(bool audience_create_room, bool user_state_update);

// Rooms and live joining
bool LoginRoom(const char* room_id, int role, const char* room_name);
bool LogoutRoom();
int RequestJoinLive();
// The seq names the request being answered: pass the number that came with the join-live request,
// not one of the caller's own.
bool RespondJoinLiveReq(int seq, int answer);

// Publishing and preview
bool SetAudioChannelCount(int count);
bool SetVideoFPS(int fps, PublishChannelIndex channel);
bool SetVideoBitrate(int bitrate, PublishChannelIndex channel);
bool SetVideoCaptureResolution(int width, int height, PublishChannelIndex channel);
// Capture and encode sizes are set apart for each channel, so a picture captured at 1280x720 can,
// for example, be encoded at 640x360.
bool SetVideoEncodeResolution(int width, int height, PublishChannelIndex channel);
bool SetPreviewView(void* view, PublishChannelIndex channel);
bool SetPreviewViewMode(ZegoVideoViewMode mode, PublishChannelIndex channel);
bool StartPreview(PublishChannelIndex channel);
bool StopPreview(PublishChannelIndex channel);
// Takes no channel index, while StopPublishing needs one. A true result does not yet mean a
// running stream; wait for the publisher callback.
bool StartPublishing(const char* title, const char* stream_id, int flag, const char* params);
bool StopPublishing(int flag, const char* message, PublishChannelIndex channel);
bool SetPublishStreamExtraInfo(const char* extra_info, PublishChannelIndex channel);
bool MixStream(const AV::ZegoCompleteMixStreamConfig& config, int seq);

// Playing
bool SetViewMode(ZegoVideoViewMode mode, const char* stream_id);
bool StartPlayingStream(const char* stream_id, void* view, const char* params);
bool StopPlayingStream(const char* stream_id);

// Devices. A list is released with FreeDeviceList.
void EnableMic(bool on);
// Returns nothing, like EnableMic, so the call itself cannot report a failure as EnableCamera can.
void EnableSpeaker(bool on);
bool EnableAux(bool on);
bool EnableLoopback(bool on);
bool EnableCamera(bool on, PublishChannelIndex channel);
// The call writes count, which bounds the returned array. Walk it by index and keep the pointer as
// returned, since FreeDeviceList takes it back.
DeviceInfo* GetAudioDeviceList(AudioDeviceType type, int& count);
DeviceInfo* GetVideoDeviceList(int& count);
void FreeDeviceList(DeviceInfo* list);
bool SetAudioDevice(AudioDeviceType type, const char* device_id);
bool SetVideoDevice(const char* device_id, PublishChannelIndex channel);
void GetDefaultAudioDeviceId(AudioDeviceType type, char* device_id, unsigned int* length);
int GetMicDeviceVolume(const char* device_id);
int GetSpeakerDeviceVolume(const char* device_id);
void SetMicDeviceVolume(const char* device_id, int volume);
void SetSpeakerDeviceVolume(const char* device_id, int volume);
float GetCaptureSoundLevel();

}  // namespace LIVEROOM
}  // namespace ZEGO
