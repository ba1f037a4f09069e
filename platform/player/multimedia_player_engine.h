#pragma once

#include <QMediaPlayer>
#include <QPointer>

#include "platform/player/player_engine.h"

class QVideoWidget;

// A file played by Qt Multimedia into a video widget laid on the player's window.
// "OPEN" is reported once the file is loaded and its length is known.
class MultimediaPlayerEngine final : public QObject, public PlayerEngine {
  Q_OBJECT

public:
  MultimediaPlayerEngine(const std::string& path, QWidget* window, Notify notify,
                         PositionSink position);
  ~MultimediaPlayerEngine() override;

  void Play() override;
  void Pause() override;
  void Seek(int64_t position_ms) override;
  void SetRect(const QRect& rect) override;
  int64_t Duration() const override;
  int64_t Position() const override;

private:
  void OnStatus(QMediaPlayer::MediaStatus status);
  void ReportOpenWhenReady();
  void ReportFailure();

  Notify notify_;
  QMediaPlayer* player_;
  QPointer<QVideoWidget> video_;
  bool loaded_ = false;
  bool reported_ = false;
  bool failed_ = false;
};
