#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <memory>

class FancyBannerIndicator;
class FancyBannerPrivate;
class FancyBannerView;

// The advert carousel: one picture large with its neighbours either side, a
// dot per picture, a switch on a timer that pauses under the mouse. It only
// knows pictures; a click on the middle one reports the page's index.
class FancyBanner : public QWidget {
  Q_OBJECT

public:
  static constexpr int kMinIntervalMs = 500;
  static constexpr int kMaxIntervalMs = 10000;

  explicit FancyBanner(QWidget* parent = nullptr);
  ~FancyBanner() override;

  void AddPage(const QPixmap& picture);
  void AddPages(const QList<QPixmap>& pictures);
  int PageCount() const;
  // An index outside the pages is ignored.
  void SetPage(int index, const QPixmap& picture);
  // Values outside 500-10000 ms change nothing.
  void SetInterval(int ms, bool start);
  void StartTimer();
  void StopTimer();

  int CurrentIndex() const;
  int Interval() const;
  bool IsTimerActive() const;
  FancyBannerView* View() const;
  FancyBannerIndicator* Dot(int index) const;
  // What the switch timer does when it fires.
  void TurnOnce();

signals:
  void SignalCurrentIndexClicked(int index);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<FancyBannerPrivate> d_;
};
