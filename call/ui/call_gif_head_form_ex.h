/*
 * Declares a display widget that knows nothing of the call itself: its owner passes a state number
 * to SetState and the texts and dots follow from it. The plain pointers are child widgets and a
 * child timer, which Qt deletes with this object.
 */
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QTimer;
class CustomDynamicWidget;
class CustomHeadFormEx;

// The upper part of the call window: a pulsing wave behind the student's round
// portrait, the name, and a status line with running dots.
class CallGifHeadFormEx : public QWidget {
  Q_OBJECT

public:
  enum State {
    kIncoming = 0,
    kBusyOrRejected = 1,
    kOutgoing = 2,
    kTimedOut = 3,
    kConnecting = 4,
    kHungUp = 5,
    kAcceptedElsewhere = 6,
    kRejectedElsewhere = 7,
    kOutgoingTrial = 8,
  };
  static constexpr int kDotIntervalMs = 400;

  CallGifHeadFormEx(const std::u16string& peer_name, const std::string& peer_head_url,
                    QWidget* parent = nullptr);
  ~CallGifHeadFormEx() override;

  // Takes an int, so a value outside State compiles; it leaves the texts unchanged.
  void SetState(int state, int trial_minutes);
  void StopDots();

  QLabel* FirstLine() const { return tips1_; }
  QLabel* SecondLine() const { return tips2_; }
  QLabel* Dots() const { return dot_; }
  bool DotsRunning() const;

public slots:
  void SlotChangeDotState();

private:
  void SetLines(const QString& first, const QString& second, bool show_second, bool dots);

  QLabel* name_ = nullptr;
  QLabel* tips1_ = nullptr;
  QLabel* tips2_ = nullptr;
  QLabel* dot_ = nullptr;
  CustomDynamicWidget* wave_ = nullptr;
  CustomHeadFormEx* head_ = nullptr;
  QTimer* dot_timer_ = nullptr;
  // Number of dots the next tick draws, 0 to 3.
  int dot_count_ = 0;
};
