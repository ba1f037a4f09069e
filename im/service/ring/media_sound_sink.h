#pragma once

#include <QMediaPlayer>

#include <memory>

#include "im/service/ring/sound_sink.h"

namespace nim_comp {

// The ring's sounds through Qt Multimedia. The player is made when the first
// sound opens: making one starts the media framework, which takes seconds on
// some machines and must not hold up start-up.
class MediaSoundSink : public SoundSink {
public:
  enum OpenError { kNotAFile = 1 };

  int Open(const std::u16string& path) override;
  void Play() override;
  void Stop() override;
  void Close() override;
  bool CanPlay() const override;
  void SeekToStart() override;
  void SetEndedHandler(std::function<void()> handler) override;

  bool HasPlayer() const { return player_ != nullptr; }

private:
  QMediaPlayer& Player();

  std::unique_ptr<QMediaPlayer> player_;
  std::function<void()> ended_;
};

}  // namespace nim_comp
