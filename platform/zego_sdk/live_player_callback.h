#pragma once

namespace ZEGO {
namespace LIVEROOM {

// Playing events, on the SDK's event thread.
class ILivePlayerCallback {
public:
  virtual void OnPlayStateUpdate(int state_code, const char* stream_id) = 0;
  virtual void OnPlayQualityUpdate(const char* /*stream_id*/, int /*quality*/, double /*fps*/,
                                   double /*kbs*/) {}
  virtual void OnInviteJoinLiveRequest(int /*seq*/, const char* /*user_id*/,
                                       const char* /*user_name*/, const char* /*room_id*/) {}
  virtual void OnJoinLiveResponse(int result, const char* user_id, const char* user_name,
                                  int seq) = 0;
  virtual void OnRecvEndJoinLiveCommand(const char* /*user_id*/, const char* /*user_name*/,
                                        const char* /*room_id*/) {}
  virtual void OnVideoSizeChanged(const char* /*stream_id*/, int /*width*/, int /*height*/) {}
  virtual void OnRemoteCameraStatusUpdate(const char* /*stream_id*/, int /*status*/) {}
  virtual void OnRemoteMicStatusUpdate(const char* /*stream_id*/, int /*status*/) {}
  virtual ~ILivePlayerCallback() = default;
};

}  // namespace LIVEROOM
}  // namespace ZEGO
