/*
 * Captures a microphone through Qt and turns the loudest sample of each interval into a volume
 * event. Start and Stop hand their work to the thread the object lives on, which is why the
 * capture, timer and peak need no lock. While capture runs, arriving data raises the peak, and
 * each timer tick posts it to the event thread and clears it.
 */
#include "platform/agora_rtc/rtc_microphone_meter.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

#include "platform/agora_rtc/rtc_event_thread.h"

namespace agora {
namespace rtc {

namespace {

constexpr int kMeterSampleRate = 8000;
constexpr int kMeterFullScale = 32768;
constexpr int kMeterMaxVolume = 255;

// Mono, signed 16-bit, little-endian is the layout PeakVolume decodes, so the two must change
// together.
QAudioFormat MeterFormat() {
  QAudioFormat format;
  format.setSampleRate(kMeterSampleRate);
  format.setChannelCount(1);
  format.setSampleSize(16);
  format.setCodec("audio/pcm");
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  return format;
}

QAudioDeviceInfo MeterInput(const std::string& device_id) {
  const QString name = QString::fromStdString(device_id);
  for (const QAudioDeviceInfo& info : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
    if (!name.isEmpty() && info.deviceName() == name) {
      return info;
    }
  }
  return QAudioDeviceInfo::defaultInputDevice();
}

}  // namespace

RtcMicrophoneMeter& RtcMicrophoneMeter::GetInstance() {
  // Never deleted, so static destruction does not tear down Qt objects after the application
  // object is gone.
  static RtcMicrophoneMeter* meter = new RtcMicrophoneMeter();
  return *meter;
}

RtcMicrophoneMeter::RtcMicrophoneMeter() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    moveToThread(application->thread());
    // The timer is a member without a parent, so moving this object does not take it along.
    timer_.moveToThread(application->thread());
  }
  connect(&timer_, &QTimer::timeout, this, [this] { Report(); });
}

void RtcMicrophoneMeter::Start(const std::string& device_id, int interval_ms) {
  QMetaObject::invokeMethod(this, [this, device_id, interval_ms] { StartHere(device_id, interval_ms); });
}

void RtcMicrophoneMeter::Stop() {
  QMetaObject::invokeMethod(this, [this] { StopHere(); });
}

int RtcMicrophoneMeter::PeakVolume(const char* data, qint64 length) {
  int peak = 0;
  // Steps by whole samples; an odd last byte is ignored.
  for (qint64 at = 0; at + 1 < length; at += 2) {
    const auto low = static_cast<unsigned char>(data[at]);
    const auto sample = static_cast<int16_t>(low | (static_cast<unsigned char>(data[at + 1]) << 8));
    // Widened before abs because 32768, the size of the lowest sample, does not fit in 16 bits. It
    // scales to 255, and a peak of 16384 to 127.
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return peak * kMeterMaxVolume / kMeterFullScale;
}

void RtcMicrophoneMeter::StartHere(const std::string& device_id, int interval_ms) {
  StopHere();
  const QAudioDeviceInfo device = MeterInput(device_id);
  const QAudioFormat format = MeterFormat();
  if (device.isNull() || !device.isFormatSupported(format)) {
    return;
  }
  input_ = std::make_unique<QAudioInput>(device, format);
  captured_ = input_->start();
  if (captured_ == nullptr) {
    input_.reset();
    return;
  }
  connect(captured_, &QIODevice::readyRead, this, [this] { ReadCaptured(); });
  // A zero interval would fire on every pass of the event loop, so anything below 10 ms becomes
  // 10.
  timer_.start(std::max(interval_ms, 10));
}

void RtcMicrophoneMeter::StopHere() {
  timer_.stop();
  if (input_) {
    input_->stop();
  }
  input_.reset();
  // The device belonged to the QAudioInput just destroyed; null makes a late ReadCaptured return
  // at once.
  captured_ = nullptr;
  peak_ = 0;
}

void RtcMicrophoneMeter::ReadCaptured() {
  if (captured_ == nullptr) {
    return;
  }
  const QByteArray samples = captured_->readAll();
  peak_ = std::max(peak_, PeakVolume(samples.constData(), samples.size()));
}

void RtcMicrophoneMeter::Report() {
  const int total = peak_;
  peak_ = 0;
  RtcEventThread::Post([total](IRtcEngineEventHandler& handler) {
    handler.onAudioVolumeIndication(nullptr, 0, total);
  });
}

}  // namespace rtc
}  // namespace agora
