/*
 * Keeps one panel factory in a function-local static, made on first use, so start-up order doesn't
 * matter; creation returns null while no factory is set.
 */
#include "settings/ui/device_setting_panel.h"

namespace {

DeviceSettingPanelFactory& PanelFactory() {
  static DeviceSettingPanelFactory factory;
  return factory;
}

}  // namespace

void SetDeviceSettingPanelFactory(DeviceSettingPanelFactory factory) {
  PanelFactory() = std::move(factory);
}

DeviceSettingPanel* CreateDeviceSettingPanel(QWidget* parent, int mode, int engine) {
  const DeviceSettingPanelFactory& factory = PanelFactory();
  return factory ? factory(parent, mode, engine) : nullptr;
}
