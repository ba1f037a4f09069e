/*
 * Stops and reloads the camera test, starts a preview and passes camera choices to the detector. A
 * restart stops the preview, clears the loaded state and only then reloads the list; the device
 * list is emitted if the reload succeeds. RestartTest does not call StartPreview itself.
 */
#include "settings/video_backend.h"

#include "settings/base_device_detect.h"

void VideoBackend::RestartTest(bool toast) {
  if (Detector() != nullptr) {
    Detector()->StopCameraPreview();
  }
  SetLoaded(false);
  int chosen = -1;
  if (ReloadList(toast, &chosen)) {
    EmitDevices(chosen);
  }
}

void VideoBackend::StopTest() {
  if (Detector() != nullptr) {
    Detector()->StopCameraPreview();
  }
  SetLoaded(false);
}

void VideoBackend::StartPreview(int window) {
  if (Detector() != nullptr) {
    Detector()->StartCameraPreview(window);
  }
}

void VideoBackend::SlotOnComboCameraIndexChanged(int index) {
  const DeviceInfo* entry = EntryAt(index);
  if (Detector() != nullptr && entry != nullptr) {
    // An index without an entry is ignored; otherwise the detector gets a copy, so its argument
    // does not refer into the list behind EntryAt.
    Detector()->SelectCamera(DeviceInfo(*entry));
  }
}

std::vector<DeviceInfo> VideoBackend::ListDevices() { return Detector()->GetCameraDevices(); }
std::string VideoBackend::SavedId() { return Detector()->GetCameraPath(); }
CurrentDevice VideoBackend::CurrentInEngine() { return Detector()->GetCurrentCamera(); }
void VideoBackend::SelectEntry(const DeviceInfo& info) { Detector()->SelectCamera(info); }

QString VideoBackend::ToastText(bool new_device) const {
  return new_device ? QObject::tr("VIDEO_BACKEND_MSG_TOAST_0") : QObject::tr("VIDEO_BACKEND_MSG_TOAST_1");
}
