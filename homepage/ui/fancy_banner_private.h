#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

class FancyBanner;
class FancyBannerIndicator;
class FancyBannerView;
class QHBoxLayout;
class QTimer;

// The banner's pages, dots, current index and switch timer, and the three ways
// of switching: the timer, a click on a side picture and a hovered dot.
class FancyBannerPrivate : public QObject {
  Q_OBJECT

public:
  explicit FancyBannerPrivate(FancyBanner* owner);

  void AddPage(const QPixmap& picture);
  void SetPage(int index, const QPixmap& picture);
  void ShowPage(int index);

  FancyBanner* owner_;
  FancyBannerView* view_;
  QHBoxLayout* dot_row_;
  QList<QPixmap> pages_;
  QList<FancyBannerIndicator*> dots_;
  int current_ = -1;
  QTimer* timer_;
  int interval_ms_ = 5000;

public slots:
  void SlotSwitchIndicator();
  void SlotSwitchPage(int direction);
  void SlotTimeOut();

private:
  // Deselects the current dot, makes index current, shows it and slides.
  void MoveTo(int index, int direction);
};
