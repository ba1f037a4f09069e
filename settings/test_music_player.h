#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QAudioOutput;
class QBuffer;

// Plays the speaker test sound once on the output of a given name (the default
// output when none matches) and sets the system playback volume. GUI thread.
class TestMusicPlayer {
public:
  // Classifies the running system for SetVolume; tests give their own.
  using VersionCode = std::function<int()>;
  // Sets every active playback endpoint to a fraction 0-1.
  using EndpointVolume = std::function<void(double fraction)>;

  static TestMusicPlayer& GetInstance();
  ~TestMusicPlayer();

  // Stops what plays, then plays the test sound; false when there is no
  // output or the sound cannot be read.
  bool Play(int window, const std::u16string& description);
  void Stop();
  // The percent clamped to 0-100 becomes every playback endpoint's volume
  // when the system classifies as one that has endpoint volumes.
  void SetVolume(double percent);

  bool IsPlaying() const;
  void SetSoundPath(const QString& path);
  void SetVersionCode(VersionCode code);
  void SetEndpointVolume(EndpointVolume volume);

private:
  TestMusicPlayer();

  QString sound_path_;
  VersionCode version_code_;
  EndpointVolume endpoint_volume_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QAudioOutput> output_;
};
