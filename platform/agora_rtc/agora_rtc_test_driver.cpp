#include "platform/agora_rtc/agora_rtc_test_driver.h"

#include "platform/agora_rtc/rtc_call_log.h"
#include "platform/agora_rtc/rtc_video_pump.h"

namespace {

constexpr int kFlushTimeoutMs = 15000;

}  // namespace

using agora::rtc::RtcCallLog;
using agora::rtc::RtcDeviceSource;

// Events are flushed first, so that calls made by their handlers are logged before the log is
// cleared and do not turn up in the next test.
void AgoraRtcTestDriver::Reset() {
  FlushEvents();
  RtcCallLog::Reset();
  RtcDeviceSource::Reset();
  agora::rtc::RtcVideoPump::ClearPresent();
}

std::vector<std::string> AgoraRtcTestDriver::TakeCalls() { return RtcCallLog::Take(); }

void AgoraRtcTestDriver::SetResult(const std::string& operation, int result) {
  RtcCallLog::SetResult(operation, result);
}

// The text must match the kind given to CountObject; an unknown kind reads as 0.
int AgoraRtcTestDriver::LiveEngines() { return RtcCallLog::LiveObjects("engine"); }

int AgoraRtcTestDriver::LiveParameterInterfaces() { return RtcCallLog::LiveObjects("parameter"); }

void AgoraRtcTestDriver::Emit(Event event) { agora::rtc::RtcEventThread::Post(std::move(event)); }

bool AgoraRtcTestDriver::FlushEvents() {
  return agora::rtc::RtcEventThread::Flush(kFlushTimeoutMs);
}

void AgoraRtcTestDriver::SetDevices(agora::rtc::DeviceKind kind,
                                    std::vector<agora::rtc::DeviceInfo> devices) {
  RtcDeviceSource::Script(kind, std::move(devices));
}

void AgoraRtcTestDriver::Unplug(agora::rtc::DeviceKind kind, const std::string& id) {
  RtcDeviceSource::Remove(kind, id);
}

std::string AgoraRtcTestDriver::CurrentDevice(agora::rtc::DeviceKind kind) {
  return RtcDeviceSource::Current(kind);
}

int AgoraRtcTestDriver::Volume(agora::rtc::DeviceKind kind) {
  return RtcDeviceSource::Volume(kind);
}

int AgoraRtcTestDriver::BoundCanvases() { return agora::rtc::RtcVideoPump::BoundCount(); }

void AgoraRtcTestDriver::SetRemotePresent(uint32_t uid, bool present) {
  agora::rtc::RtcVideoPump::SetPresent(uid, present);
}
