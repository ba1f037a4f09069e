#pragma once

#include <functional>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

// Carries the total volume of the engine's volume indications (reported while
// the microphone test runs) to the device settings.
class AgDeviceCbManager : public nbase::SupportWeakCallback {
public:
  using DeviceCallback = std::function<void(int value)>;

  static AgDeviceCbManager& GetInstance();

  ObserverRemover RegDeviceCallback(DeviceCallback callback);
  void Notify(int value);

private:
  ObserverList<DeviceCallback> callbacks_;
};

// Posted to the UI-helper thread for each volume indication.
void NotifyAgDeviceCallbacks(int value);
