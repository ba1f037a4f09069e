/*
 * Fills a C table of function pointers with static functions that find their object again through
 * the context pointer. A start checks what it can on the caller's thread and then queues the Qt
 * work to this object's thread, so its kOk means queued, not yet recording or playing. The
 * recorder, the player, the recording path and the pending end callback are touched only by that
 * queued work and by the player's signal, which is why they need no lock.
 */
#include "im/service/audio/media_audio_device.h"

#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QUrl>
#include <cstring>

namespace nim_comp {

namespace {

MediaAudioDevice* Self(void* context) { return static_cast<MediaAudioDevice*>(context); }

template <typename Fn>
void RunOn(QObject* owner, Fn fn) {
  // Queued even when the caller is already on the owner's thread, so the work never runs inside
  // the call that asked for it.
  QMetaObject::invokeMethod(owner, std::move(fn), Qt::QueuedConnection);
}

}  // namespace

MediaAudioDevice* MediaAudioDevice::Instance() {
  // Never deleted, so the Qt media objects are not torn down with the statics after the
  // application object is gone.
  static MediaAudioDevice* device = new MediaAudioDevice();
  return device;
}

MediaAudioDevice::MediaAudioDevice() {
  device_.context = this;
  device_.start_capture = &StartCapture;
  device_.stop_capture = &StopCapture;
  device_.cancel_capture = &CancelCapture;
  device_.start_play = &StartPlay;
  device_.stop_play = &StopPlay;
  device_.capture_devices = &CaptureDevices;
}

QAudioRecorder& MediaAudioDevice::Recorder() {
  if (!recorder_) {
    recorder_ = std::make_unique<QAudioRecorder>();
    ChooseAac();
  }
  return *recorder_;
}

QMediaPlayer& MediaAudioDevice::Player() {
  if (!player_) {
    player_ = std::make_unique<QMediaPlayer>();
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
              if (status == QMediaPlayer::EndOfMedia) {
                FinishPlay(kOk);
              } else if (status == QMediaPlayer::InvalidMedia) {
                FinishPlay(kFailed);
              }
            });
  }
  return *player_;
}

// AAC in an ADTS or MP4 container, as far as the installed plug-ins offer them.
void MediaAudioDevice::ChooseAac() {
  QAudioEncoderSettings settings;
  for (const QString& codec : recorder_->supportedAudioCodecs()) {
    if (codec.contains("mpegversion=(int)4") || codec.contains("aac", Qt::CaseInsensitive)) {
      settings.setCodec(codec);
      break;
    }
  }
  settings.setSampleRate(16000);
  settings.setChannelCount(1);
  QString container;
  for (const QString& format : recorder_->supportedContainers()) {
    if (format.contains("adts") || format.contains("mp4")) {
      container = format;
      break;
    }
  }
  // If no name matched, the codec or the container is still empty here, which leaves the choice to
  // Qt's media backend.
  recorder_->setEncodingSettings(settings, QVideoEncoderSettings(), container);
}

int MediaAudioDevice::StartCapture(void* context, const char* file_path, int volume) {
  // Tested before queuing, because the queued work can no longer return a code to the caller.
  if (QAudioDeviceInfo::availableDevices(QAudio::AudioInput).isEmpty()) {
    return kNoDevice;
  }
  MediaAudioDevice* self = Self(context);
  const QString path = QString::fromUtf8(file_path);
  RunOn(self, [self, path, volume] {
    self->recording_path_ = path;
    QAudioRecorder& recorder = self->Recorder();
    recorder.setOutputLocation(QUrl::fromLocalFile(path));
    // Maps 0 to 255 onto Qt's 0.0 to 1.0: 128 gives about 0.5, and 300 is cut to 255 and gives
    // 1.0.
    recorder.setVolume(qBound(0, volume, 255) / 255.0);
    recorder.record();
  });
  return kOk;
}

void MediaAudioDevice::StopCapture(void* context, nim_audio_device_cb done, const void* data) {
  MediaAudioDevice* self = Self(context);
  RunOn(self, [self, done, data] {
    QAudioRecorder& recorder = self->Recorder();
    // Read before stop(), so a backend that resets its counter on stopping can't lose the length.
    const qint64 duration = recorder.duration();
    recorder.stop();
    QJsonObject result;
    result["file_size"] = QFileInfo(self->recording_path_).size();
    result["duration"] = duration;
    const int code = recorder.error() == QMediaRecorder::NoError ? kOk : kFailed;
    // The JSON, such as {"duration":2300,"file_size":4096}, is a temporary that ends with this
    // statement, so done must copy what it wants to keep.
    done(code, QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), data);
  });
}

void MediaAudioDevice::CancelCapture(void* context) {
  MediaAudioDevice* self = Self(context);
  RunOn(self, [self] {
    // Tests the pointer instead of calling Recorder(), so a cancel with no recorder made doesn't
    // start the media framework.
    if (self->recorder_) {
      self->recorder_->stop();
    }
  });
}

int MediaAudioDevice::StartPlay(void* context, const char* file_path, nim_audio_device_cb ended,
                                const void* data) {
  const QString path = QString::fromUtf8(file_path);
  if (!QFileInfo(path).isFile()) {
    return kNoDevice;
  }
  MediaAudioDevice* self = Self(context);
  RunOn(self, [self, path, ended, data] {
    // Set before the media, so a status change during setMedia already finds this play's callback.
    self->ended_ = ended;
    self->ended_data_ = data;
    QMediaPlayer& player = self->Player();
    player.setMedia(QUrl::fromLocalFile(path));
    player.play();
  });
  return kOk;
}

void MediaAudioDevice::StopPlay(void* context) {
  MediaAudioDevice* self = Self(context);
  RunOn(self, [self] {
    // Cleared before the player stops, so a stopped play doesn't report an end.
    self->ended_ = nullptr;
    if (self->player_) {
      self->player_->stop();
    }
  });
}

void MediaAudioDevice::FinishPlay(int code) {
  nim_audio_device_cb ended = ended_;
  // Cleared before the call, so one play reports at most once, whatever status changes follow.
  ended_ = nullptr;
  if (ended != nullptr) {
    ended(code, "{}", ended_data_);
  }
}

char* MediaAudioDevice::CaptureDevices(void*) {
  QJsonArray names;
  for (const QAudioDeviceInfo& info : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
    names.append(info.deviceName());
  }
  // The text is allocated with malloc, so whoever receives it has to release it with free(). With
  // no device it is "[]".
  return strdup(QJsonDocument(names).toJson(QJsonDocument::Compact).constData());
}

}  // namespace nim_comp
