#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <array>

class FancyBannerPage;
class QParallelAnimationGroup;
class QPropertyAnimation;

// The picture area of the banner: the current picture large in the middle,
// its neighbours smaller either side and the one after next behind it; a
// switch slides them to their places.
class FancyBannerView : public QWidget {
  Q_OBJECT

public:
  enum Role { kLeft = 0, kCentre = 1, kRight = 2, kBack = 3 };
  static constexpr int kWidth = 790;
  static constexpr int kHeight = 200;
  static constexpr int kAnimationMs = 600;

  explicit FancyBannerView(QWidget* parent = nullptr);

  // Scaled to the picture size; a null picture clears the label.
  void SetPicture(Role role, const QPixmap& picture);
  // +1 the next picture comes in from the right, -1 from the left, 0 it grows
  // out of the back.
  void Slide(int direction);

  FancyBannerPage* Page(Role role) const { return pages_[role]; }
  QRect HomeRect(Role role) const { return homes_[role]; }
  QParallelAnimationGroup* Group() const { return group_; }

signals:
  void SignalClicked(int direction);

public slots:
  void SlotPageClicked();

private:
  void StartFrom(Role role, const QRect& start);

  std::array<FancyBannerPage*, 4> pages_;
  std::array<QPropertyAnimation*, 4> animations_;
  QParallelAnimationGroup* group_;
  QSize picture_size_{500, 200};
  std::array<QRect, 4> homes_;
};
