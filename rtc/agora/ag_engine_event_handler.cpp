/*
 * Turns each engine event into a task for the UI-helper thread, so observers never run on an
 * engine thread. Most events go through PostToVchat to AGVchatManager, while volumes go to the
 * device callbacks. Closures hold only values, because they run after the engine's call has
 * returned.
 */
#include "rtc/agora/ag_engine_event_handler.h"

#include <string>

#include "foundation/task_post.h"
#include "rtc/agora/ag_device_cb_manager.h"
#include "rtc/agora/ag_vchat_manager.h"

namespace {

// Text must be copied before posting, as the engine's pointer may no longer be valid when the task
// runs. Null becomes an empty string.
std::string Copy(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Runs the dispatch on the UI-helper thread; lost when that thread is not running.
template <typename Dispatch>
void PostToVchat(Dispatch dispatch) {
  // The manager is looked up inside the task, so this code touches it on the UI-helper thread and
  // not on the engine's.
  PostTask(kThreadUiHelper, [dispatch] { dispatch(AGVchatManager::GetInstance()); });
}

}  // namespace

void AGEngineEventHandler::onJoinChannelSuccess(const char* channel, agora::rtc::uid_t uid,
                                                int elapsed) {
  // The captured channel is a string copied from the parameter of the same name; the body sees the
  // copy.
  PostToVchat([channel = Copy(channel), uid, elapsed](AGVchatManager& manager) {
    manager.OnJoinChannelSuccess(channel, uid, elapsed);
  });
}

void AGEngineEventHandler::onRejoinChannelSuccess(const char* channel, agora::rtc::uid_t uid,
                                                  int elapsed) {
  PostToVchat([channel = Copy(channel), uid, elapsed](AGVchatManager& manager) {
    manager.OnRejoinChannelSuccess(channel, uid, elapsed);
  });
}

void AGEngineEventHandler::onError(int err, const char* msg) {
  PostToVchat(
      [err, message = Copy(msg)](AGVchatManager& manager) { manager.OnError(err, message); });
}

void AGEngineEventHandler::onAudioQuality(agora::rtc::uid_t uid, int quality, unsigned short delay,
                                          unsigned short lost) {
  PostToVchat([uid, quality, delay, lost](AGVchatManager& manager) {
    manager.OnAudioQuality(uid, quality, delay, lost);
  });
}

void AGEngineEventHandler::onAudioVolumeIndication(const agora::rtc::AudioVolumeInfo* /*speakers*/,
                                                   unsigned int /*speaker_number*/,
                                                   int total_volume) {
  // Only the total is passed on. The speaker array is left out, so no engine memory is needed
  // later.
  PostTask(kThreadUiHelper, [total_volume] { NotifyAgDeviceCallbacks(total_volume); });
}

void AGEngineEventHandler::onLeaveChannel(const agora::rtc::RtcStats& /*stats*/) {
  PostToVchat([](AGVchatManager& manager) { manager.OnLeaveChannel(); });
}

void AGEngineEventHandler::onNetworkQuality(agora::rtc::uid_t uid, int tx_quality, int rx_quality) {
  PostToVchat([uid, tx_quality, rx_quality](AGVchatManager& manager) {
    manager.OnNetworkQuality(uid, tx_quality, rx_quality);
  });
}

void AGEngineEventHandler::onUserJoined(agora::rtc::uid_t /*uid*/, int /*elapsed*/) {
  // Nobody in the program follows remote joins; the empty post keeps the event's
  // place in the order of the UI-helper thread.
  PostTask(kThreadUiHelper, [] {});
}

void AGEngineEventHandler::onUserOffline(agora::rtc::uid_t uid, int reason) {
  // A user who quits is not reported here; any other reason is passed on, but without the reason
  // itself, so observers cannot tell these cases apart.
  if (reason == agora::rtc::USER_OFFLINE_QUIT) {
    return;
  }
  PostToVchat([uid](AGVchatManager& manager) { manager.OnUserOffline(uid); });
}

void AGEngineEventHandler::onConnectionLost() {
  PostToVchat([](AGVchatManager& manager) { manager.OnConnectionLost(); });
}
