#pragma once

#include <QAudioRecorder>
#include <QMediaPlayer>
#include <QObject>

#include <memory>

#include "platform/nim/nim_audio_device.h"

namespace nim_comp {

// The IM SDK's audio device over Qt Multimedia: AAC recordings from the default
// microphone and playback of voice files. The module calls it from its callers'
// threads; the work runs on the thread this object lives on (the GUI thread).
// The recorder and the player are made on first use: making them starts the
// media framework, which takes seconds on some machines and must not hold up
// sign-in.
class MediaAudioDevice : public QObject {
public:
  static constexpr int kOk = 200;
  static constexpr int kNoDevice = 404;
  static constexpr int kFailed = 500;

  // Made on first use on the calling thread, which must run Qt events.
  static MediaAudioDevice* Instance();
  const nim_audio_device* Device() const { return &device_; }

private:
  MediaAudioDevice();
  static int StartCapture(void* context, const char* file_path, int volume);
  static void StopCapture(void* context, nim_audio_device_cb done, const void* data);
  static void CancelCapture(void* context);
  static int StartPlay(void* context, const char* file_path, nim_audio_device_cb ended,
                       const void* data);
  static void StopPlay(void* context);
  static char* CaptureDevices(void* context);

  QAudioRecorder& Recorder();
  QMediaPlayer& Player();
  void ChooseAac();
  void FinishPlay(int code);

  nim_audio_device device_;
  std::unique_ptr<QAudioRecorder> recorder_;
  std::unique_ptr<QMediaPlayer> player_;
  QString recording_path_;
  // The play that may still report its end; a newer play or a stop replaces it.
  nim_audio_device_cb ended_ = nullptr;
  const void* ended_data_ = nullptr;
};

}  // namespace nim_comp
