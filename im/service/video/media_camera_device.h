#pragma once

#include <QByteArray>
#include <QCamera>
#include <QObject>
#include <QVideoFrame>
#include <memory>
#include <mutex>

#include "im/service/video/camera_frame_surface.h"
#include "platform/nim/nim_vchat_camera.h"

namespace nim_comp {

// The IM SDK's camera over Qt Multimedia: cameras are listed by their device
// name and their frames handed in as I420. The SDK calls it from its callers'
// threads; the camera runs on the thread this object lives on (the GUI thread).
class MediaCameraDevice : public QObject {
public:
  static constexpr int kOk = 200;
  static constexpr int kNoDevice = 404;

  // Made on first use on the calling thread, which must run Qt events.
  static MediaCameraDevice* Instance();
  const nim_vchat_camera* Camera() const { return &camera_; }

private:
  MediaCameraDevice();
  static int Start(void* context, const char* path, nim_vchat_camera_frame_cb frame,
                   const void* user_data);
  static void Stop(void* context);
  static char* Devices(void* context);

  void Open(const QByteArray& device);
  void Close();
  void Deliver(const QVideoFrame& frame, bool bottom_up);

  nim_vchat_camera camera_;
  CameraFrameSurface surface_;
  std::unique_ptr<QCamera> qcamera_;
  // Taken while a frame is handed in, so that none follows Stop.
  std::mutex sink_lock_;
  nim_vchat_camera_frame_cb sink_ = nullptr;
  const void* sink_data_ = nullptr;
};

}  // namespace nim_comp
