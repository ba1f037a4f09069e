/*
 * Plays one local file at a time through a QMediaPlayer made by the first Open that passes the
 * file check. Until then the playback calls do nothing and CanPlay is false. An ended handler can
 * be set before the player exists, since it is looked up when a sound ends.
 */
#include "im/service/ring/media_sound_sink.h"

#include <QFileInfo>
#include <QUrl>

namespace nim_comp {

QMediaPlayer& MediaSoundSink::Player() {
  if (!player_) {
    player_ = std::make_unique<QMediaPlayer>();
    QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged,
                     [this](QMediaPlayer::MediaStatus status) {
                       if (status == QMediaPlayer::EndOfMedia && ended_) {
                         ended_();
                       }
                     });
  }
  return *player_;
}

int MediaSoundSink::Open(const std::u16string& path) {
  const QString file = QString::fromStdU16String(path);
  const QFileInfo info(file);
  // A folder fails here too, which is what Ring::SoundPath returns for an unknown type.
  if (!info.isFile() || !info.isReadable()) {
    return kNotAFile;
  }
  Player().setMedia(QUrl::fromLocalFile(file));
  return 0;
}

void MediaSoundSink::Play() {
  if (player_) {
    player_->play();
  }
}

void MediaSoundSink::Stop() {
  if (player_) {
    player_->stop();
  }
}

void MediaSoundSink::Close() {
  if (player_) {
    // Empty media makes CanPlay false but keeps the player for the next Open.
    player_->setMedia(QMediaContent());
  }
}

bool MediaSoundSink::CanPlay() const { return player_ && !player_->media().isNull(); }

void MediaSoundSink::SeekToStart() {
  if (player_) {
    player_->setPosition(0);
  }
}

void MediaSoundSink::SetEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

}  // namespace nim_comp
