#pragma once

#include <QWidget>

#include "lesson/window/mission_info.h"

class QFrame;
class QLabel;
class QPushButton;

// Shown once when a lesson starts: the platform's three missions and the
// lesson's terms. A child of the lesson window; "知道了" hides it for reuse.
class MissionBox : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 458;
  static constexpr int kHeight = 408;
  static constexpr int kQuietHeight = 388;

  explicit MissionBox(QWidget* parent = nullptr);

  void ShowMission(const MissionInfo& info);

  QFrame* Frame() const { return frame_; }
  QLabel* TermsLabel() const { return terms_; }
  QLabel* PriceLabel() const { return price_; }
  QLabel* QuietLabel() const { return quiet_; }
  QPushButton* OkButton() const { return ok_; }

private:
  QFrame* frame_;
  QLabel* terms_;
  QLabel* price_;
  QLabel* quiet_;
  QPushButton* ok_;
};
