#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "im/ui/capture/capture_desktop.h"
#include "im/ui/capture/capture_selection.h"

class CaptureIconsForm;

// A full-screen overlay over a photograph of the screen, dimmed, on which the
// teacher drags out a rectangle, moves it or resizes it by its handles, and
// confirms (the toolbar or Return) or cancels (the toolbar, Escape or a right
// click). Every way out closes the overlay, which deletes itself; only a confirm
// emits a picture. Make a new overlay for every capture.
class CaptureScreen : public QWidget {
  Q_OBJECT

public:
  explicit CaptureScreen(QWidget* parent = nullptr,
                         const CaptureDesktopGrab& grab = GrabPrimaryDesktop);
  ~CaptureScreen() override;

  const CaptureSelection& Selection() const { return selection_; }
  CaptureIconsForm* Toolbar() const { return toolbar_.get(); }
  // The part of the photograph under the selection; empty before a selection.
  QPixmap SelectedPicture() const;

signals:
  void SignalCompleteCature(QPixmap picture);
  // Only the toolbar's cancel button reports a cancel.
  void SignalCancel();

public slots:
  void SlotComplete();
  void SlotClose();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void PlaceToolbar();
  void UpdateCursor(const QPoint& point);
  void EndCapture();

  CaptureDesktop desktop_;
  CaptureSelection selection_;
  std::unique_ptr<CaptureIconsForm> toolbar_;
};
