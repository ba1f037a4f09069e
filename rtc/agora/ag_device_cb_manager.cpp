/*
 * Passes each reported volume to the registered callbacks through one shared instance, which the
 * free function reaches for the engine's event handler.
 */
#include "rtc/agora/ag_device_cb_manager.h"

AgDeviceCbManager& AgDeviceCbManager::GetInstance() {
  static AgDeviceCbManager manager;
  return manager;
}

ObserverRemover AgDeviceCbManager::RegDeviceCallback(DeviceCallback callback) {
  return callbacks_.Add(std::move(callback));
}

void AgDeviceCbManager::Notify(int value) { callbacks_.Notify(value); }

void NotifyAgDeviceCallbacks(int value) { AgDeviceCbManager::GetInstance().Notify(value); }
