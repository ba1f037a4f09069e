#pragma once

#include <QMediaPlayer>

#include "im/service/ring/sound_sink.h"

namespace nim_comp {

// The ring's sounds through Qt Multimedia.
class MediaSoundSink : public SoundSink {
public:
  enum OpenError { kNotAFile = 1 };

  MediaSoundSink();

  int Open(const std::u16string& path) override;
  void Play() override;
  void Stop() override;
  void Close() override;
  bool CanPlay() const override;
  void SeekToStart() override;
  void SetEndedHandler(std::function<void()> handler) override;

private:
  QMediaPlayer player_;
  std::function<void()> ended_;
};

}  // namespace nim_comp
