/*
 * Plugs this subsystem into the main window's page table, the device panel factory and the lesson
 * window's ports. The lambdas build or look up their objects only when called.
 */
#include "settings/settings_start_up.h"

#include "lesson/window/lesson_window_ports.h"
#include "settings/digital_pen_port.h"
#include "settings/ui/device_detect_pop_form_ex.h"
#include "settings/ui/main_device_setting_form_ex.h"
#include "settings/ui/setting_page_slot.h"

void StartSettings() {
  GetMainWindowPages()[kPageSetting] = SettingPageSlot();
  SetDeviceSettingPanelFactory([](QWidget* parent, int mode, int engine) {
    return new MainDeviceSettingFormEx(parent, mode, engine);
  });
  LessonWindowPorts& ports = GetLessonWindowPorts();
  ports.show_device_detect = [](int mode, int engine, std::function<void()> closed) {
    ShowDeviceDetectPopForm(mode, engine, std::move(closed));
  };
  ports.close_device_detect = [] {
    // With no pop-up there is nothing to close, and the call does nothing.
    if (DeviceDetectPopFormEx* form = GetDeviceDetectPopForm()) {
      form->SlotOnCloseWindow();
    }
  };
  ports.pen_manager = []() -> LessonPenDevice* { return DigitalPenPort::GetInstance(); };
}
