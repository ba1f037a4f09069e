/*
 * Forwards test commands and questions to the one ZegoEngine and holds no state of its own. The
 * setters prepare answers and devices, the event methods make the engine deliver what other
 * parties would cause, and the readers return what the engine recorded. Events run on the engine's
 * event thread, so a test posts them, waits with WaitIdle and only then checks the results.
 */
#include "platform/zego_sdk/zego_sdk_test_driver.h"

#include <utility>

#include "platform/zego_sdk/zego_engine.h"

using zego_sdk::ZegoEngine;

void ZegoSdkTestDriver::Reset() { ZegoEngine::Get().Reset(); }

std::vector<std::string> ZegoSdkTestDriver::Calls() { return ZegoEngine::Get().Journal(); }

zego_sdk::EngineState ZegoSdkTestDriver::State() { return ZegoEngine::Get().State(); }

std::vector<zego_sdk::MixRequest> ZegoSdkTestDriver::MixRequests() {
  return ZegoEngine::Get().MixRequests();
}

// False means that events may still be pending, so results read after it may be incomplete.
bool ZegoSdkTestDriver::WaitIdle(std::chrono::milliseconds deadline) {
  return ZegoEngine::Get().WaitIdle(deadline);
}

void ZegoSdkTestDriver::SetAnswers(const zego_sdk::Answers& answers) {
  ZegoEngine::Get().SetAnswers(answers);
}

// The list is taken by value and moved on, so a caller passing a temporary pays for no copy.
void ZegoSdkTestDriver::SetDevices(zego_sdk::DeviceKind kind,
                                   std::vector<zego_sdk::Device> devices) {
  ZegoEngine::Get().SetDevices(kind, std::move(devices));
}

void ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::DeviceKind kind, const std::string& id) {
  ZegoEngine::Get().SetDefaultDeviceId(kind, id);
}

void ZegoSdkTestDriver::SetCaptureSoundLevel(float level) {
  ZegoEngine::Get().SetCaptureSoundLevel(level);
}

// The type goes through as a plain number, unchecked here; use 2001 or 2002.
void ZegoSdkTestDriver::UpdateStreams(int type,
                                      const std::vector<zego_sdk::StreamRecord>& streams) {
  ZegoEngine::Get().DeliverStreamUpdate(type, streams);
}

void ZegoSdkTestDriver::JoinLiveRequest(int seq, const std::string& user_id,
                                        const std::string& user_name) {
  ZegoEngine::Get().DeliverJoinLiveRequest(seq, user_id, user_name);
}

void ZegoSdkTestDriver::JoinLiveResponse(int result, const std::string& user_id,
                                         const std::string& user_name, int seq) {
  ZegoEngine::Get().DeliverJoinLiveResponse(result, user_id, user_name, seq);
}

void ZegoSdkTestDriver::KickOut(int reason) { ZegoEngine::Get().DeliverKickOut(reason); }

void ZegoSdkTestDriver::PublishQuality(int quality) {
  ZegoEngine::Get().DeliverPublishQuality(quality);
}
