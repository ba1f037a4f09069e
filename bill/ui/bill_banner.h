#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/bill_banner_info.h"

class QFrame;
class QPropertyAnimation;
class QPushButton;

// The announcement strip of the bill page. Announcements too wide for the
// visible area scroll right to left in an endless loop of two identical strips;
// hovering pauses the scrolling, a link opens in the web window, the close
// button hides the banner.
class BillBanner : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 36;
  static constexpr int kVisibleWidth = 760;
  static constexpr int kMsPerPixel = 30;

  explicit BillBanner(QWidget* parent = nullptr);
  ~BillBanner() override;

  void Reload();
  void StopAnimations();
  // Whether a link may open: https on one of the configured service hosts.
  static bool IsOpenableLink(const std::string& link);
  // Tests see where a link would go instead of opening the web window.
  void SetLinkOpener(std::function<void(const std::string&)> opener);

  QWidget* FirstStrip() const { return first_strip_; }
  QWidget* SecondStrip() const { return second_strip_; }
  QPropertyAnimation* FirstOutAnimation() const { return first_out_; }
  QPropertyAnimation* FirstLeaveAnimation() const { return first_leave_; }
  QPropertyAnimation* SecondEnterAnimation() const { return second_enter_; }
  QPushButton* CloseButton() const { return btn_close_; }

signals:
  void SignalAniFinished(int which);

public slots:
  void SlotAniFirstOneFinished();
  void SlotAniFirstTwoFinished();
  void SlotAniSecondOneFinished();
  void SlotAniFinished(int which);
  void SlotClose();
  void SlotGetBannerEnd(int code, std::u16string msg, const std::vector<BillBannerInfo>& banners);
  void SlotBannerClicked();

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void ClearItems();
  void FillItems(const std::vector<BillBannerInfo>& banners);
  void AddItem(const BillBannerInfo& banner, int index, QWidget* strip);
  void StartFirstPhase();
  std::vector<QPropertyAnimation*> Animations() const;

  QFrame* frame_;
  QPushButton* btn_close_;
  QWidget* first_strip_;
  QWidget* second_strip_;
  QPropertyAnimation* first_out_;
  QPropertyAnimation* first_leave_;
  QPropertyAnimation* second_enter_;
  bool first_done_ = false;
  bool second_done_ = false;
  bool request_pending_ = false;
  std::function<void(const std::string&)> open_link_;
};
