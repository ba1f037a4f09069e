/*
 * Drives a QMediaPlayer and turns its signals into the owner's open, end and fail notifications.
 * Loading starts in the constructor; status and duration changes both lead to ReportOpenWhenReady,
 * and errors lead to ReportFailure. The flags let a single outcome, open or fail, through.
 */
#include "platform/player/multimedia_player_engine.h"

#include <QFileInfo>
#include <QMediaContent>
#include <QUrl>
#include <QVideoWidget>

#include "platform/player/player_notify_event.h"

namespace {

// Text that is not an absolute path is read as user input, so web addresses work too.
QUrl ToMediaUrl(const std::string& path) {
  const QString text = QString::fromStdString(path);
  if (QFileInfo(text).isAbsolute()) {
    return QUrl::fromLocalFile(text);
  }
  return QUrl::fromUserInput(text);
}

}  // namespace

MultimediaPlayerEngine::MultimediaPlayerEngine(const std::string& path, QWidget* window,
                                               Notify notify, PositionSink position)
    : notify_(std::move(notify)),
      player_(new QMediaPlayer(this)),
      video_(new QVideoWidget(window)) {
  // Lets mouse events reach the player's window underneath.
  video_->setAttribute(Qt::WA_TransparentForMouseEvents);
  video_->setGeometry(window->rect());
  video_->show();
  player_->setVideoOutput(video_.data());
  player_->setNotifyInterval(100);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MultimediaPlayerEngine::OnStatus);
  connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64) { ReportOpenWhenReady(); });
  connect(player_, &QMediaPlayer::positionChanged, this, [position](qint64 ms) { position(ms); });
  connect(player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
          [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError) {
              ReportFailure();
            }
          });
  const QUrl url = ToMediaUrl(path);
  if (!url.isValid() || path.empty()) {
    // Queued so that this failure is reported after the constructor has returned and the owner can
    // hold the engine.
    QMetaObject::invokeMethod(
        this, [this] { ReportFailure(); }, Qt::QueuedConnection);
    return;
  }
  player_->setMedia(QMediaContent(url));
}

MultimediaPlayerEngine::~MultimediaPlayerEngine() {
  // Disconnected first, so that stop() cannot call back into an object being destroyed.
  player_->disconnect(this);
  player_->stop();
  // The parent window may have deleted the widget already; the QPointer is then null and the
  // delete does nothing.
  delete video_.data();
}

void MultimediaPlayerEngine::Play() { player_->play(); }

void MultimediaPlayerEngine::Pause() { player_->pause(); }

void MultimediaPlayerEngine::Seek(int64_t position_ms) { player_->setPosition(position_ms); }

void MultimediaPlayerEngine::SetRect(const QRect& rect) {
  if (video_) {
    video_->setGeometry(rect);
  }
}

int64_t MultimediaPlayerEngine::Duration() const { return player_->duration(); }

int64_t MultimediaPlayerEngine::Position() const { return player_->position(); }

void MultimediaPlayerEngine::OnStatus(QMediaPlayer::MediaStatus status) {
  switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
      loaded_ = true;
      ReportOpenWhenReady();
      break;
    case QMediaPlayer::EndOfMedia:
      notify_(PlayerNotifyEvent::kEnd);
      break;
    case QMediaPlayer::InvalidMedia:
      ReportFailure();
      break;
    default:
      break;
  }
}

void MultimediaPlayerEngine::ReportOpenWhenReady() {
  // Loading and duration can arrive in either order, so each calls here and the later one reports.
  if (reported_ || failed_ || !loaded_ || player_->duration() <= 0) {
    return;
  }
  reported_ = true;
  notify_(PlayerNotifyEvent::kOpen);
}

void MultimediaPlayerEngine::ReportFailure() {
  // An error after a reported open is not passed on.
  if (reported_ || failed_) {
    return;
  }
  failed_ = true;
  notify_(PlayerNotifyEvent::kFail);
}
