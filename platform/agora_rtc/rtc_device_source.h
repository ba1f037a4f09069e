#pragma once

#include <string>
#include <vector>

namespace agora {
namespace rtc {

enum class DeviceKind { kPlayback, kRecording, kCamera };

struct DeviceInfo {
  std::string name;
  std::string id;
};

// The devices of the machine as Qt Multimedia sees them, unless a test scripted
// the list; and which one of each kind is selected. Thread-safe.
class RtcDeviceSource {
public:
  static std::vector<DeviceInfo> List(DeviceKind kind);
  static bool Has(DeviceKind kind, const std::string& id);

  // The selected device, or the first one present when none is selected or the
  // selected one is gone; empty when there is none.
  static std::string Current(DeviceKind kind);
  static bool Select(DeviceKind kind, const std::string& id);

  static int Volume(DeviceKind kind);
  static void SetVolume(DeviceKind kind, int volume);

  // Replaces the machine's list of that kind until Reset.
  static void Script(DeviceKind kind, std::vector<DeviceInfo> devices);
  static void Remove(DeviceKind kind, const std::string& id);
  // Back to the machine's devices, nothing selected, default volumes.
  static void Reset();
};

}  // namespace rtc
}  // namespace agora
