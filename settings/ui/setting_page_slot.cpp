#include "settings/ui/setting_page_slot.h"

#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_setting_form_ex.h"

MainWindowPage SettingPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new MainSettingFormEx(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* /*data*/) {
    auto* settings = static_cast<MainSettingFormEx*>(page);
    settings->ResetDeviceTabs();
    // The page is built at sign-in: lines that failed then are asked for again here.
    settings->LineWidget()->RequestLines();
  };
  slot.leave = [](QWidget* page) { static_cast<MainSettingFormEx*>(page)->StopDeviceTests(); };
  slot.set_background_style = [](QWidget* page, const QString& object_name) {
    static_cast<MainSettingFormEx*>(page)->SetBackgroundStyle(object_name);
  };
  return slot;
}
