#pragma once

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// The engine object. Every operation answers 0 on success.
class IRtcEngine {
public:
  virtual void release(bool sync = false) = 0;
  // May be called again on an initialised engine.
  virtual int initialize(const RtcEngineContext& context) = 0;
  // Fills *inter with a device manager or the parameter interface.
  virtual int queryInterface(INTERFACE_ID_TYPE iid, void** inter) = 0;
  virtual int joinChannel(const char* channelKey, const char* channelName, const char* info,
                          uid_t uid) = 0;
  virtual int leaveChannel() = 0;
  virtual int setChannelProfile(int profile) = 0;
  virtual int setClientRole(int role, const char* permissionKey) = 0;
  virtual int enableVideo() = 0;
  virtual int disableVideo() = 0;
  virtual int startPreview() = 0;
  virtual int stopPreview() = 0;
  virtual int setVideoProfile(int profile, bool swapWidthAndHeight) = 0;
  virtual int setupRemoteVideo(const VideoCanvas& canvas) = 0;
  virtual int setupLocalVideo(const VideoCanvas& canvas) = 0;
  virtual int setAudioProfile(int profile, int scenario) = 0;

protected:
  virtual ~IRtcEngine() = default;
};

}  // namespace rtc
}  // namespace agora

extern "C" {
// The library's two entries: a new engine object, and the version text.
agora::rtc::IRtcEngine* createAgoraRtcEngine();
const char* getAgoraRtcEngineVersion(int* build);
// Where engines meet other parties (a hub address, the CA file that verifies it)
// and the account and token their connections log in with; set after sign-in,
// before the first join. Without it a join stays local.
void agoraRtcSetHub(const char* url, const char* caFile, const char* account, const char* token);
}
