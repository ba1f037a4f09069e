#pragma once

#include <QAudioInput>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace agora {
namespace rtc {

// The recording-device test: the selected microphone (the default input when
// the id names none) is captured, and every interval the loudest sample since
// the last report becomes the total volume (0-255) of a volume indication.
// Without an input nothing is reported. Lives on the application's thread;
// Start and Stop may be called from any thread.
class RtcMicrophoneMeter : public QObject {
public:
  static RtcMicrophoneMeter& GetInstance();

  void Start(const std::string& device_id, int interval_ms);
  void Stop();

  // 16-bit little-endian samples to a volume 0-255 by their loudest one.
  static int PeakVolume(const char* data, qint64 length);

private:
  RtcMicrophoneMeter();

  void StartHere(const std::string& device_id, int interval_ms);
  void StopHere();
  void ReadCaptured();
  void Report();

  std::unique_ptr<QAudioInput> input_;
  QIODevice* captured_ = nullptr;
  QTimer timer_;
  int peak_ = 0;
};

}  // namespace rtc
}  // namespace agora
