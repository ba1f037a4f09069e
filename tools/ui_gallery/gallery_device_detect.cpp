#include "gallery.h"
#include "settings/ui/device_detect_pop_form_ex.h"

namespace {

// The lesson's device check on an Agora channel, with whatever panel the
// device pages plug in.
QWidget* MakeDeviceDetectPop() {
  auto* form = new DeviceDetectPopFormEx(1, 0, nullptr);
  form->InitWindow();
  return form;
}

const bool kRegistered = RegisterGalleryPage("device_detect_pop", &MakeDeviceDetectPop);

}  // namespace
