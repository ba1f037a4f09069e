/*
 * Holds the process-wide port behind a mutex; Get returns a shared pointer, so a port in use stays
 * alive when Install replaces it.
 */
#include "rtc/channel/nim_vchat_port.h"

#include <mutex>

namespace {

std::mutex& PortMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<NimVChatPort>& Installed() {
  static std::shared_ptr<NimVChatPort> port;
  return port;
}

}  // namespace

void NimVChatPort::Install(std::shared_ptr<NimVChatPort> port) {
  std::lock_guard<std::mutex> lock(PortMutex());
  Installed() = std::move(port);
}

std::shared_ptr<NimVChatPort> NimVChatPort::Get() {
  std::lock_guard<std::mutex> lock(PortMutex());
  return Installed();
}
