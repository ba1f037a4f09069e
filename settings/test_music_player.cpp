/*
 * Plays one WAV file through Qt audio output and passes volume changes on to the sound server.
 * Play matches the requested name against Qt's device list, loads the samples into memory and lets
 * QAudioOutput pull from that buffer, which both live on as members until Stop or the next Play.
 * SetVolume does not touch the output: it goes through two replaceable functions, one classifying
 * the system and one setting the endpoints.
 */
#include "settings/test_music_player.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>

#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "settings/audio_device_lookup.h"
#include "settings/pulse_sink_volume.h"
#include "settings/wave_file.h"

namespace {

constexpr int kMusicSampleRate = 8000;
constexpr int kMusicChannels = 1;
constexpr int kMusicSampleBits = 16;
// Systems whose playback endpoints have a master volume.
constexpr int kMusicVistaCode = 4;
constexpr int kMusicWin8Code = 8;
constexpr double kMusicPercentMax = 100.0;

// The test sound is recorded in this one format, whatever its header says.
QAudioFormat MusicFormat() {
  QAudioFormat format;
  format.setSampleRate(kMusicSampleRate);
  format.setChannelCount(kMusicChannels);
  format.setSampleSize(kMusicSampleBits);
  format.setCodec("audio/pcm");
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  return format;
}

// The system classification of a desktop with per-endpoint volumes.
int MusicDefaultVersionCode() { return kMusicWin8Code; }

// The sound server may be slow or absent: asked off the GUI thread.
void MusicSinkVolume(double fraction) {
  PostTask(kThreadMoreTaskHelper, [fraction] { SetPulseSinkVolumes(fraction); });
}

}  // namespace

TestMusicPlayer& TestMusicPlayer::GetInstance() {
  static TestMusicPlayer player;
  return player;
}

TestMusicPlayer::TestMusicPlayer()
    : sound_path_(QDir(QCoreApplication::applicationDirPath()).filePath("res/audio/soundTest.wav")),
      version_code_(MusicDefaultVersionCode),
      endpoint_volume_(MusicSinkVolume) {}

TestMusicPlayer::~TestMusicPlayer() { Stop(); }

bool TestMusicPlayer::Play(int /*window*/, const std::u16string& description) {
  // The old sound ends even if a check below fails, so a false return also leaves nothing playing.
  Stop();
  const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
  QStringList descriptions;
  for (const QAudioDeviceInfo& device : devices) {
    descriptions.append(device.deviceName());
  }
  const int found = FindAudioDeviceByName(descriptions, QString::fromStdU16String(description));
  const QAudioDeviceInfo device =
      found >= 0 ? devices[found] : QAudioDeviceInfo::defaultOutputDevice();
  const QAudioFormat format = MusicFormat();
  if (device.isNull() || !device.isFormatSupported(format)) {
    return false;
  }
  // Only PCM data plays in the fixed format.
  WaveFile wave;
  if (wave.Open(sound_path_) != WaveFile::kOk || wave.GetSize() == 0 ||
      wave.GetFormatTag() != WaveFile::kPcmFormat) {
    return false;
  }
  QByteArray samples(static_cast<int>(wave.GetSize()), '\0');
  uint32_t read = 0;
  wave.Read(samples.data(), wave.GetSize(), &read);
  wave.Close();
  // The output keeps pulling after Play returns, so the buffer must be a member and not a local.
  buffer_ = std::make_unique<QBuffer>();
  buffer_->setData(samples);
  buffer_->open(QIODevice::ReadOnly);
  output_ = std::make_unique<QAudioOutput>(device, format);
  output_->start(buffer_.get());
  if (output_->error() != QAudio::NoError) {
    Stop();
    return false;
  }
  return true;
}

void TestMusicPlayer::Stop() {
  if (output_) {
    output_->stop();
  }
  // The output goes before the buffer because it holds a plain pointer to it.
  output_.reset();
  buffer_.reset();
}

bool TestMusicPlayer::IsPlaying() const {
  // Qt moves the output to IdleState once the buffer is used up, so this turns false at the
  // sound's end without a Stop.
  return output_ && output_->state() == QAudio::ActiveState;
}

void TestMusicPlayer::SetVolume(double percent) {
  // An empty function counts as code 0, which is not an accepted code, so the volume stays as it
  // is.
  const int code = version_code_ ? version_code_() : 0;
  if ((code != kMusicVistaCode && code != kMusicWin8Code) || !endpoint_volume_) {
    return;
  }
  // Input outside the range is clamped first: 120 becomes 100 and then 1.0, 50 becomes 0.5, and -5
  // becomes 0.0.
  endpoint_volume_(std::clamp(percent, 0.0, kMusicPercentMax) / kMusicPercentMax);
}

void TestMusicPlayer::SetSoundPath(const QString& path) { sound_path_ = path; }
void TestMusicPlayer::SetVersionCode(VersionCode code) { version_code_ = std::move(code); }
void TestMusicPlayer::SetEndpointVolume(EndpointVolume volume) {
  endpoint_volume_ = std::move(volume);
}
