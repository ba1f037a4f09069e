/*
 * Serves the SDK's camera callbacks with a QCamera. Start and Stop switch the frame callback at
 * once under sink_lock_, but queue opening and closing to this object's thread. Frames travel from
 * surface_ to Deliver, which converts them and calls the current callback under that lock.
 */
#include "im/service/video/media_camera_device.h"

#include <QCameraInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <cstring>

#include "im/service/video/camera_frame_converter.h"

namespace nim_comp {

namespace {

MediaCameraDevice* CameraOf(void* context) { return static_cast<MediaCameraDevice*>(context); }

bool IsCamera(const QByteArray& path) {
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    if (info.deviceName().toUtf8() == path) {
      return true;
    }
  }
  return false;
}

}  // namespace

MediaCameraDevice* MediaCameraDevice::Instance() {
  static MediaCameraDevice* device = new MediaCameraDevice();
  return device;
}

MediaCameraDevice::MediaCameraDevice()
    : surface_([this](const QVideoFrame& frame, bool bottom_up) { Deliver(frame, bottom_up); }) {
  camera_.context = this;
  camera_.start = &Start;
  camera_.stop = &Stop;
  camera_.devices = &Devices;
}

int MediaCameraDevice::Start(void* context, const char* path, nim_vchat_camera_frame_cb frame,
                             const void* user_data) {
  const QByteArray device(path != nullptr ? path : "");
  if (frame == nullptr || !IsCamera(device)) {
    return kNoDevice;
  }
  MediaCameraDevice* self = CameraOf(context);
  {
    std::lock_guard<std::mutex> guard(self->sink_lock_);
    self->sink_ = frame;
    self->sink_data_ = user_data;
  }
  // Queued, so kOk means the device was found, not that it is running. The lambda holds its own
  // copy of the name, since path belongs to the caller.
  QMetaObject::invokeMethod(
      self, [self, device] { self->Open(device); }, Qt::QueuedConnection);
  return kOk;
}

void MediaCameraDevice::Stop(void* context) {
  MediaCameraDevice* self = CameraOf(context);
  {
    // Waits for a frame being handed over. The mutex is not recursive, so the frame callback must
    // not call Start or Stop itself.
    std::lock_guard<std::mutex> guard(self->sink_lock_);
    self->sink_ = nullptr;
    self->sink_data_ = nullptr;
  }
  QMetaObject::invokeMethod(
      self, [self] { self->Close(); }, Qt::QueuedConnection);
}

char* MediaCameraDevice::Devices(void*) {
  QJsonArray list;
  for (const QCameraInfo& info : QCameraInfo::availableCameras()) {
    list.append(QJsonObject{{"path", info.deviceName()}, {"name", info.description()}});
  }
  // The JSON bytes die with this call, so the caller gets a malloc'd copy to release with free.
  return strdup(QJsonDocument(list).toJson(QJsonDocument::Compact).constData());
}

void MediaCameraDevice::Open(const QByteArray& device) {
  // A second Start without a Stop thus replaces the running camera.
  Close();
  qcamera_ = std::make_unique<QCamera>(device);
  qcamera_->setViewfinder(&surface_);
  qcamera_->start();
}

void MediaCameraDevice::Close() {
  if (qcamera_) {
    qcamera_->stop();
    qcamera_.reset();
  }
}

void MediaCameraDevice::Deliver(const QVideoFrame& frame, bool bottom_up) {
  CameraFrameConverter::I420 image;
  if (!CameraFrameConverter::ToI420(frame, bottom_up, &image)) {
    return;
  }
  // Locked only after the conversion, so Stop never waits for that work.
  std::lock_guard<std::mutex> guard(sink_lock_);
  if (sink_ != nullptr) {
    sink_(image.data.data(), static_cast<uint32_t>(image.data.size()),
          static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), sink_data_);
  }
}

}  // namespace nim_comp
