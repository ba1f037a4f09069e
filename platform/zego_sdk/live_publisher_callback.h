/*
 * Declares how an application hears about its publishing: stream state and quality, join requests
 * and mixing results. The pure virtual methods must be implemented; the rest have empty bodies and
 * can be overridden as needed.
 */
#pragma once

#include "platform/zego_sdk/zego_live_room_defines.h"

namespace ZEGO {
namespace LIVEROOM {

// Publishing events, on the SDK's event thread.
class ILivePublisherCallback {
public:
  // ZegoEngine passes texts owned by the event being delivered, so a receiver that needs stream_id
  // after the call has to copy it.
  virtual void OnPublishStateUpdate(int state_code, const char* stream_id,
                                    const ZegoPublishingStreamInfo& info) = 0;
  // Keep seq: ZegoEngine::RespondJoinLive finds the requester by it.
  virtual void OnJoinLiveRequest(int seq, const char* user_id, const char* user_name,
                                 const char* room_id) = 0;
  virtual void OnInviteJoinLiveResponse(int /*result*/, const char* /*user_id*/,
                                        const char* /*user_name*/, int /*seq*/) {}
  virtual void OnEndJoinLive(int /*result*/, int /*seq*/, const char* /*room_id*/) {}
  virtual void OnPublishQualityUpdate(const char* stream_id, int quality, double video_fps,
                                      double video_kbs) = 0;
  virtual void OnCaptureVideoSizeChanged(int /*width*/, int /*height*/) {}
  virtual void OnPreviewSnapshot(void* /*image*/) {}
  virtual void OnAuxCallback(unsigned char* /*data*/, int* /*length*/, int* /*sample_rate*/,
                             int* /*channels*/) {}
  virtual void OnCaptureVideoFirstFrame() {}
  virtual void OnCaptureAudioFirstFrame() {}
  virtual void OnRelayCDNStateUpdate(const char* /*stream_id*/, int /*state*/) {}
  // seq is the number given in the mix request, which matches a result to its request.
  virtual void OnMixStream(const ZegoMixStreamResult& result, const char* mix_stream_id,
                           int seq) = 0;
  virtual ~ILivePublisherCallback() = default;
};

}  // namespace LIVEROOM
}  // namespace ZEGO
