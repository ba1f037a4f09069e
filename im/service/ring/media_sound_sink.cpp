#include "im/service/ring/media_sound_sink.h"

#include <QFileInfo>
#include <QUrl>

namespace nim_comp {

MediaSoundSink::MediaSoundSink() {
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged,
                   [this](QMediaPlayer::MediaStatus status) {
                     if (status == QMediaPlayer::EndOfMedia && ended_) {
                       ended_();
                     }
                   });
}

int MediaSoundSink::Open(const std::u16string& path) {
  const QString file = QString::fromStdU16String(path);
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) {
    return kNotAFile;
  }
  player_.setMedia(QUrl::fromLocalFile(file));
  return 0;
}

void MediaSoundSink::Play() { player_.play(); }

void MediaSoundSink::Stop() { player_.stop(); }

void MediaSoundSink::Close() { player_.setMedia(QMediaContent()); }

bool MediaSoundSink::CanPlay() const { return !player_.media().isNull(); }

void MediaSoundSink::SeekToStart() { player_.setPosition(0); }

void MediaSoundSink::SetEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

}  // namespace nim_comp
