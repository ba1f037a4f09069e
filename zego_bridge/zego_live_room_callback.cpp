/*
 * Copies the text and records the SDK passes with its events into strings and shared objects, then
 * calls the matching handler in callbacks_. The helpers at the top do the copying, so a handler
 * owns its arguments and may keep them after the event returns. An event whose handler is empty is
 * dropped, because calling an empty std::function throws. Nothing here locks: handlers run on the
 * thread that delivers the event, so SetCallbacks has to come before events can arrive.
 */
#include "zego_bridge/zego_live_room_callback.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// Building a std::string from a null pointer is undefined, so null becomes empty text; a handler
// cannot tell the two apart.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// A fixed field of an SDK record: up to its null byte, never past its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // A field filled to its last byte has no null: with N = 4 and the bytes abcd, strnlen stops at 4
  // and all four characters are kept.
  return std::string(field, strnlen(field, N));
}

ZegoStreamList ToStreamList(const ZEGO::LIVEROOM::ZegoStreamInfo* records, unsigned int count) {
  ZegoStreamList streams;
  // The null test sits in the condition, so a null array gives an empty list even when count is 3.
  for (unsigned int i = 0; records != nullptr && i < count; ++i) {
    const auto& record = records[i];
    // Each record becomes an object of its own, so the list does not depend on the SDK's array;
    // the two trailing flags start false for every stream.
    streams.push_back(std::make_shared<ZegoStreamInfo>(
        FieldText(record.szStreamId), FieldText(record.szUserId), FieldText(record.szUserName),
        FieldText(record.szExtraInfo), false, false));
  }
  return streams;
}

}  // namespace

void ZegoLiveRoomCallback::SetCallbacks(ZegoLiveRoomCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
}

void ZegoLiveRoomCallback::OnInitSDK(int error) {
  if (callbacks_.on_init_sdk) {
    callbacks_.on_init_sdk(error);
  }
}

void ZegoLiveRoomCallback::OnLoginRoom(int error, const char* room_id,
                                       const ZEGO::LIVEROOM::ZegoStreamInfo* streams,
                                       unsigned int count) {
  // An empty list is passed on here, unlike in OnStreamUpdated, because the handler must get the
  // error code even when there are no streams.
  ZegoStreamList list = ToStreamList(streams, count);
  if (callbacks_.on_login_room) {
    callbacks_.on_login_room(error, Text(room_id), std::move(list));
  }
}

void ZegoLiveRoomCallback::OnLogoutRoom(int error, const char* room_id) {
  if (callbacks_.on_logout_room) {
    callbacks_.on_logout_room(error, Text(room_id));
  }
}

void ZegoLiveRoomCallback::OnKickOut(int reason, const char* room_id) {
  if (callbacks_.on_kick_out) {
    callbacks_.on_kick_out(reason, Text(room_id));
  }
}

void ZegoLiveRoomCallback::OnDisconnect(int error, const char* room_id) {
  if (callbacks_.on_disconnect) {
    callbacks_.on_disconnect(error, Text(room_id));
  }
}

void ZegoLiveRoomCallback::OnStreamUpdated(ZEGO::LIVEROOM::ZegoStreamUpdateType type,
                                           const ZEGO::LIVEROOM::ZegoStreamInfo* streams,
                                           unsigned int count, const char* room_id) {
  // An update without records names no stream, so the handler is not called and never sees an
  // empty list.
  if (streams == nullptr || count == 0) {
    return;
  }
  ZegoStreamList list = ToStreamList(streams, count);
  if (callbacks_.on_stream_updated) {
    // The enum goes out as its plain number, which keeps SDK types out of the handler's signature.
    callbacks_.on_stream_updated(Text(room_id), std::move(list), static_cast<int>(type));
  }
}

void ZegoLiveRoomCallback::OnPublishStateUpdate(
    int state_code, const char* stream_id,
    const ZEGO::LIVEROOM::ZegoPublishingStreamInfo& /*info*/) {
  if (callbacks_.on_publish_state) {
    callbacks_.on_publish_state(state_code, Text(stream_id));
  }
}

void ZegoLiveRoomCallback::OnJoinLiveRequest(int seq, const char* user_id, const char* user_name,
                                             const char* room_id) {
  if (callbacks_.on_join_live_request) {
    callbacks_.on_join_live_request(seq, Text(user_id), Text(user_name), Text(room_id));
  }
}

void ZegoLiveRoomCallback::OnPublishQualityUpdate(const char* /*stream_id*/, int quality,
                                                  double /*video_fps*/, double /*video_kbs*/) {
  if (callbacks_.on_publish_quality) {
    callbacks_.on_publish_quality(quality);
  }
}

void ZegoLiveRoomCallback::OnMixStream(const ZEGO::LIVEROOM::ZegoMixStreamResult& result,
                                       const char* mix_stream_id, int /*seq*/) {
  if (callbacks_.on_mix_stream) {
    // The request's sequence number is not passed on; a handler can match the result to its
    // request only by the output stream id.
    callbacks_.on_mix_stream(static_cast<int>(result.uiErrorCode), Text(mix_stream_id));
  }
}

void ZegoLiveRoomCallback::OnPlayStateUpdate(int state_code, const char* stream_id) {
  if (callbacks_.on_play_state) {
    callbacks_.on_play_state(state_code, Text(stream_id));
  }
}

void ZegoLiveRoomCallback::OnJoinLiveResponse(int result, const char* user_id,
                                              const char* user_name, int seq) {
  if (callbacks_.on_join_live_response) {
    callbacks_.on_join_live_response(result, Text(user_id), Text(user_name), seq);
  }
}

void ZegoLiveRoomCallback::OnVideoDeviceStateChanged(ZEGO::AV::DeviceInfo* device,
                                                     ZEGO::AV::DeviceState state) {
  // The device's fields are read below, so a null device has to end the event here.
  if (device == nullptr || !callbacks_.on_device_state) {
    return;
  }
  callbacks_.on_device_state(FieldText(device->szDeviceId), FieldText(device->szDeviceName),
                             static_cast<int>(state));
}
