#pragma once

#include <string>
#include <vector>

namespace agora_sdk_win {

class StandInSignalSdk;

// The SDK instances alive in the process, for the test driver. Thread-safe.
class SignalInstances {
public:
  static void Add(StandInSignalSdk* sdk);
  static void Remove(StandInSignalSdk* sdk);
  // The application ids of the live instances, in creation order.
  static std::vector<std::string> AppIds();
};

}  // namespace agora_sdk_win
