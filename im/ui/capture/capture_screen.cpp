/*
 * Runs the overlay window of a capture. Mouse events go to selection_, which holds the drag state
 * and the rectangle; when it reports a change, the toolbar is placed anew and a repaint asks it
 * for the rectangle again. Positions are in the overlay's logical coordinates and are converted to
 * picture pixels for cutting and drawing, and to desktop coordinates for the toolbar. Confirming
 * emits the cut picture before EndCapture hides the toolbar and closes the window.
 */
#include "im/ui/capture/capture_screen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "im/ui/capture/capture_icons_form.h"
#include "im/ui/capture/capture_toolbar_position.h"

namespace {

const QColor kDimming(0, 0, 0, 120);
const QColor kSelectionColour(0, 174, 255);

Qt::CursorShape HandleCursor(int handle) {
  switch (handle) {
    case kHandleTopLeft:
    case kHandleBottomRight:
      return Qt::SizeFDiagCursor;
    case kHandleTopRight:
    case kHandleBottomLeft:
      return Qt::SizeBDiagCursor;
    case kHandleLeft:
    case kHandleRight:
      return Qt::SizeHorCursor;
    case kHandleTop:
    case kHandleBottom:
      return Qt::SizeVerCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// The photograph's own size in the overlay's coordinates.
QSize PhotoSize(const QPixmap& picture) {
  // At a device pixel ratio of 2, a picture of 3840 x 2160 pixels covers 1920 x 1080 here. Without
  // a picture the size is empty, so the selection stays null throughout.
  return picture.isNull() ? QSize() : picture.size() / picture.devicePixelRatio();
}

// The photograph's pixels under a rectangle of the overlay's coordinates.
QRect PhotoPixels(const QPixmap& picture, const QRect& rect) {
  const qreal ratio = picture.devicePixelRatio();
  // Rounds outwards, so partly covered pixels are included: at ratio 1.5, x 1 with width 1 spans
  // 1.5 to 3 and gives pixels 1 and 2.
  return QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
      .toAlignedRect();
}

}  // namespace

// The members depend on their declaration order: selection_ takes its size from desktop_, which
// must be filled first. The grab also runs before this window is shown, so the overlay is not in
// its own photograph.
CaptureScreen::CaptureScreen(QWidget* parent, const CaptureDesktopGrab& grab)
    : QWidget(parent),
      desktop_(grab()),
      selection_(PhotoSize(desktop_.picture)),
      toolbar_(std::make_unique<CaptureIconsForm>()) {
  // The deletion is deferred to the event loop, so a handler that closes the overlay can still
  // finish using it.
  setAttribute(Qt::WA_DeleteOnClose);
  // Moves must arrive without a pressed button too, or the cursor would not change over handles
  // and selection.
  setMouseTracking(true);
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowState(Qt::WindowFullScreen | Qt::WindowActive);
  setGeometry(QRect(desktop_.geometry.topLeft(), PhotoSize(desktop_.picture)));
  connect(toolbar_.get(), &CaptureIconsForm::SignalConfirm, this, &CaptureScreen::SlotComplete);
  connect(toolbar_.get(), &CaptureIconsForm::SignalClose, this, &CaptureScreen::SlotClose);
}

CaptureScreen::~CaptureScreen() = default;

QPixmap CaptureScreen::SelectedPicture() const {
  const QRect rect = selection_.Rect();
  // QPixmap::copy takes an empty rectangle to mean the whole picture, so a missing selection has
  // to return here.
  if (rect.isNull()) {
    return QPixmap();
  }
  return desktop_.picture.copy(PhotoPixels(desktop_.picture, rect));
}

void CaptureScreen::SlotComplete() {
  // Return before any press also gets here and sends a null picture, which receivers must expect.
  emit SignalCompleteCature(SelectedPicture());
  EndCapture();
}

void CaptureScreen::SlotClose() {
  emit SignalCancel();
  EndCapture();
}

void CaptureScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selection_.Press(event->pos());
    if (selection_.State() == kCaptureResizing) {
      setCursor(HandleCursor(selection_.ActiveHandle()));
    }
    // Even the first press spans one pixel, so the toolbar appears at once.
    PlaceToolbar();
    update();
  } else if (event->button() == Qt::RightButton) {
    EndCapture();
  }
  QWidget::mousePressEvent(event);
}

void CaptureScreen::mouseMoveEvent(QMouseEvent* event) {
  if (selection_.Drag(event->pos())) {
    PlaceToolbar();
    update();
  }
  // A resize keeps its handle's cursor, a move its move cursor.
  if (selection_.State() != kCaptureResizing && selection_.State() != kCaptureMoving) {
    UpdateCursor(event->pos());
  }
  QWidget::mouseMoveEvent(event);
}

void CaptureScreen::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && selection_.Release(event->pos())) {
    PlaceToolbar();
    update();
  }
  QWidget::mouseReleaseEvent(event);
}

void CaptureScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EndCapture();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SlotComplete();
  } else {
    event->ignore();
  }
}

void CaptureScreen::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, desktop_.picture);
  painter.fillRect(QRect(QPoint(0, 0), PhotoSize(desktop_.picture)), kDimming);
  const QRect rect = selection_.Rect();
  if (rect.isNull()) {
    return;
  }
  // Draws the selected part again over the dimming, at full brightness.
  painter.drawPixmap(rect, desktop_.picture, PhotoPixels(desktop_.picture, rect));
  painter.setPen(QPen(kSelectionColour, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
  painter.drawRect(rect);
  for (const QRect& handle : selection_.Handles()) {
    painter.fillRect(handle, kSelectionColour);
  }
}

void CaptureScreen::PlaceToolbar() {
  const QRect rect = selection_.Rect();
  if (rect.isNull()) {
    return;
  }
  const QRect& screen = desktop_.geometry;
  // The toolbar is a window of its own, so the selection is shifted by the screen's origin: on a
  // screen starting at x 1920, x 100 becomes 2020. It is raised because the overlay stays on top
  // as well.
  toolbar_->show();
  toolbar_->move(CaptureToolbarPosition(rect.translated(screen.topLeft()), screen));
  toolbar_->raise();
}

void CaptureScreen::UpdateCursor(const QPoint& point) {
  // Handles are tested first because their squares reach into the selection.
  const int handle = selection_.HandleAt(point);
  if (handle != kHandleNone) {
    setCursor(HandleCursor(handle));
  } else if (selection_.InsideSelection(point)) {
    setCursor(Qt::SizeAllCursor);
  } else {
    setCursor(Qt::ArrowCursor);
  }
}

// Every way out closes the overlay, so a cancelled capture leaves no hidden
// window behind.
void CaptureScreen::EndCapture() {
  // The toolbar has no parent window, so closing the overlay would leave it visible until the
  // deferred deletion.
  toolbar_->hide();
  close();
}
