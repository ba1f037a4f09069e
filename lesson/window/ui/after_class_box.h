#pragma once

#include <QWidget>
#include <memory>

#include "ui_kit/delay_timer.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RotatingFlower;

// Shown when a lesson ends: three after-class rules and three upload steps.
// The first two steps are timed display; the third waits until the owner says
// the end-of-lesson work is done, and only then may the teacher confirm.
class AfterClassBox : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 458;
  static constexpr int kHeight = 438;
  static constexpr int kStepDelayMs = 2000;
  static constexpr int kTickMs = 1000;
  static constexpr int kSteps = 3;

  // Timers default to real ones; tests pass timers they drive.
  explicit AfterClassBox(QWidget* parent = nullptr,
                         std::unique_ptr<DelayTimer> step_timer = nullptr,
                         std::unique_ptr<DelayTimer> tick_timer = nullptr);
  ~AfterClassBox() override;

  // ended_here: the teacher ended the lesson.
  void ShowCourseOver(bool ended_here);
  void SetUploadFinished(bool finished) { upload_finished_ = finished; }

  QPushButton* OkButton() const { return ok_; }
  QLabel* BottomLabel() const { return bottom_; }
  RotatingFlower* Spinner(int step) const { return spinners_[step]; }
  QLabel* CheckMark(int step) const { return checks_[step]; }

signals:
  void SignalClose();

public slots:
  void SlotUploadRes();
  void SlotUploadPic();
  void SlotUploadFinish();

private:
  // Step done: its spinner stops and its check mark shows.
  void FinishStep(int step);
  void StartStep(int step);
  void AddUploadGrid(QFrame* frame, QVBoxLayout* column);

  std::unique_ptr<DelayTimer> step_timer_;
  std::unique_ptr<DelayTimer> tick_timer_;
  // The timed step the step timer ends, -1 when none.
  int timed_step_ = -1;
  QLabel* bottom_ = nullptr;
  QPushButton* ok_ = nullptr;
  RotatingFlower* spinners_[kSteps] = {};
  QLabel* checks_[kSteps] = {};
  bool upload_finished_ = false;
};
