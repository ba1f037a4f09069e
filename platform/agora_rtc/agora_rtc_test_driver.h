#pragma once

#include <string>
#include <vector>

#include "platform/agora_rtc/rtc_device_source.h"
#include "platform/agora_rtc/rtc_event_thread.h"

// Plays the engine's far side for tests: reads what the engine was asked,
// makes operations fail, raises events on the engine's event thread and
// scripts the machine's devices.
class AgoraRtcTestDriver {
public:
  using Event = agora::rtc::RtcEventThread::Event;

  // Forgets recorded calls, scripted results and devices.
  static void Reset();

  // "operation(arguments)" texts in call order since the last Take.
  static std::vector<std::string> TakeCalls();
  // The operation answers result from now on ("queryInterface" fails the
  // parameter and device interfaces; "convertPath" the path conversion).
  static void SetResult(const std::string& operation, int result);
  static int LiveEngines();
  static int LiveParameterInterfaces();

  // Runs the event on the event thread with the installed handler, if any.
  static void Emit(Event event);
  // True once the events emitted so far have run.
  static bool FlushEvents();

  // Canvases bound to a view now.
  static int BoundCanvases();
  // A remote party enters or leaves the room, as the hub reports it.
  static void SetRemotePresent(uint32_t uid, bool present);

  static void SetDevices(agora::rtc::DeviceKind kind, std::vector<agora::rtc::DeviceInfo> devices);
  static void Unplug(agora::rtc::DeviceKind kind, const std::string& id);
  static std::string CurrentDevice(agora::rtc::DeviceKind kind);
  static int Volume(agora::rtc::DeviceKind kind);
};
