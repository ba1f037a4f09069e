#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pen/pen_library.h"

// Plays the pen for tests: makes the library present, scripts results, reads
// the calls the program made and writes packets that the registered window
// hears about through its message.
class PenTestDriver {
public:
  // The library is present from now on, with an empty state.
  static void Install();
  // Absent again, as on a machine without the pen.
  static void Uninstall();

  // "name(arguments)" texts in call order since the last Take.
  static std::vector<std::string> TakeCalls();
  // The call of that name answers result from now on.
  static void SetResult(const std::string& name, int result);
  // The handle the next registration gives.
  static void SetNextHandle(int handle);

  // Queues packets for the registered receiver and sends its message once;
  // false when no receiver is registered.
  static bool WritePackets(const std::vector<pen::PenPacket>& packets);
  static int PendingPackets();
  static bool HasFocus();
  // The window of the registered receiver, 0 when none.
  static quintptr ReceiverWindow();
};
