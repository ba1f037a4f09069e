#include "gallery.h"
#include "settings/ui/device_detect_pop_form_ex.h"

namespace {

// The lesson's device check on a channel of the engine, with whatever panel
// the device pages plug in.
QWidget* MakeDeviceDetectPop(int engine) {
  auto* form = new DeviceDetectPopFormEx(1, engine, nullptr);
  form->InitWindow();
  return form;
}

QWidget* MakeAgoraDeviceDetectPop() { return MakeDeviceDetectPop(0); }
// The NetEase microphone page holds the speaker list too: the tallest page.
QWidget* MakeNeteaseDeviceDetectPop() { return MakeDeviceDetectPop(1); }

const bool kRegistered =
    RegisterGalleryPage("device_detect_pop", &MakeAgoraDeviceDetectPop) &&
    RegisterGalleryPage("device_detect_pop_netease", &MakeNeteaseDeviceDetectPop);

}  // namespace
