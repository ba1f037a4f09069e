/*
 * Keeps one process-wide list of raw pointers under a mutex and owns none of them, so an instance
 * has to be removed before it is destroyed.
 */
#include "platform/agora_signal/signal_instances.h"

#include <algorithm>
#include <mutex>

#include "platform/agora_signal/stand_in_signal_sdk.h"

namespace agora_sdk_win {
namespace {

struct InstanceList {
  std::mutex mutex;
  std::vector<StandInSignalSdk*> live;
};

InstanceList& List() {
  // Built on first use, so an Add made during static initialisation still finds a ready list.
  static InstanceList list;
  return list;
}

}  // namespace

void SignalInstances::Add(StandInSignalSdk* sdk) {
  std::lock_guard<std::mutex> lock(List().mutex);
  List().live.push_back(sdk);
}

void SignalInstances::Remove(StandInSignalSdk* sdk) {
  std::lock_guard<std::mutex> lock(List().mutex);
  auto& live = List().live;
  live.erase(std::remove(live.begin(), live.end(), sdk), live.end());
}

std::vector<std::string> SignalInstances::AppIds() {
  std::lock_guard<std::mutex> lock(List().mutex);
  std::vector<std::string> ids;
  for (const StandInSignalSdk* sdk : List().live) {
    // Runs under the lock, so AppId must not call back into this class.
    ids.push_back(sdk->AppId());
  }
  return ids;
}

}  // namespace agora_sdk_win
