#pragma once

#include <QColor>
#include <QList>
#include <QProgressBar>
#include <cstdint>

class QLabel;

// One ring to draw: colour, outer diameter and pen width, in pixels.
struct RingLayer {
  QColor color;
  int diameter = 0;
  int width = 0;
};

// The remaining-time gauge of a demand card: full background rings, an arc
// whose length is the remaining time as a share of one day, a caption and the
// time as "hh:mm" (or "00:ss" in the last minute).
class RoundProcessBar : public QProgressBar {
  Q_OBJECT

public:
  static constexpr int64_t kFullTurnSeconds = 86400;

  RoundProcessBar(QWidget* parent, int size);

  void SetBackgroundRings(const QList<RingLayer>& rings) { background_ = rings; }
  void SetForegroundRings(const QList<RingLayer>& rings) { foreground_ = rings; }
  void SetRemainLabelObjectName(const QString& name);
  void SetTimeLabelObjectName(const QString& name);
  // Refreshes the text when forced or when a whole minute passed; the arc
  // follows at the next paint.
  void SetRemainTime(int64_t seconds, bool force);

  // The arc for the stored time, in sixteenths of a degree.
  int ArcSpan() const;
  QLabel* TimeLabel() const { return time_label_; }
  QLabel* RemainLabel() const { return remain_label_; }

public slots:
  void changeCurrentTime(int milliseconds);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateTimeText();

  int64_t remain_seconds_ = kFullTurnSeconds;
  int hours_ = 0;
  int minutes_ = 0;
  int seconds_ = 0;
  int size_;
  QList<RingLayer> background_;
  QList<RingLayer> foreground_;
  QLabel* remain_label_;
  QLabel* time_label_;
};
