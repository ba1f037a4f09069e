/*
 * Gives the image viewer a bar of seven tool buttons, each with a state setter, an accessor and a
 * signal of its own. Control runs both ways: the viewer pushes visibility and enabling in through
 * the setters, and clicks come back out as signals without arguments.
 */
#pragma once

#include <QWidget>

class QFrame;
class QToolButton;

// The viewer's floating tool bar; each button emits a signal that the viewer
// which holds the bar connects.
class ImageViewToolBox : public QWidget {
  Q_OBJECT

public:
  explicit ImageViewToolBox(QWidget* parent = nullptr);

  // The two flags are separate, so a caller can ask for a button that is shown but disabled.
  void SetNormalButtonState(bool visible, bool enabled);
  void SetMaxButtonState(bool visible, bool enabled);
  void SetRestoreButtonState(bool visible, bool enabled);
  void SetMagnifyButtonState(bool visible, bool enabled);
  void SetReduceButtonState(bool visible, bool enabled);
  void SetRotateButtonState(bool visible, bool enabled);
  void SetSaveButtonState(bool visible, bool enabled);

  QToolButton* NormalButton() const { return btn_normal_; }
  QToolButton* MaxButton() const { return btn_max_; }
  QToolButton* RestoreButton() const { return btn_restore_; }
  QToolButton* MagnifyButton() const { return btn_magnify_; }
  QToolButton* ReduceButton() const { return btn_reduce_; }
  QToolButton* RotateButton() const { return btn_rotate_; }
  QToolButton* SaveButton() const { return btn_save_; }

signals:
  void SignalNormal();
  void SignalMax();
  void SignalRestore();
  void SignalMagnify();
  void SignalReduce();
  void SignalRotate();
  void SignalSave();

private:
  // The signal is passed as a member pointer, so a new button needs a signal here that takes no
  // arguments.
  QToolButton* AddButton(const char* name, void (ImageViewToolBox::*signal)());

  QFrame* frame_ = nullptr;
  QToolButton* btn_normal_ = nullptr;
  QToolButton* btn_max_ = nullptr;
  QToolButton* btn_restore_ = nullptr;
  QToolButton* btn_magnify_ = nullptr;
  QToolButton* btn_reduce_ = nullptr;
  QToolButton* btn_rotate_ = nullptr;
  QToolButton* btn_save_ = nullptr;
};
