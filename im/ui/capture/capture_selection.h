#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

// Where a capture stands.
enum CaptureState : int {
  kCaptureIdle = 0,
  kCaptureSelecting = 1,
  kCaptureSelected = 2,
  kCaptureMoving = 3,
  kCaptureMoved = 4,
  kCaptureResizing = 5,
  kCaptureResized = 6,
};

// The eight squares on a selection's corners and edges; kHandleNone is none.
enum CaptureHandle : int {
  kHandleNone = 0,
  kHandleTopLeft = 1,
  kHandleTopRight = 2,
  kHandleBottomLeft = 3,
  kHandleBottomRight = 4,
  kHandleLeft = 5,
  kHandleTop = 6,
  kHandleRight = 7,
  kHandleBottom = 8,
};

constexpr int kCaptureHandleCount = 8;
// How far a handle square reaches from the point it marks, in pixels.
constexpr int kCaptureHandleReach = 3;

// The rectangle a capture selects on a photograph of the given size, driven by
// left presses, drags and releases in photograph coordinates. Two points span a
// rectangle whose corner with the larger coordinates lies just outside it; the
// rectangle never leaves the photograph and never shrinks to nothing.
class CaptureSelection {
public:
  explicit CaptureSelection(const QSize& photo = QSize());

  // A left press: the first starts the selection; later ones grab a handle or
  // the selection itself, and a press elsewhere changes nothing.
  void Press(const QPoint& point);
  // False when the capture is not being dragged (nothing changed).
  bool Drag(const QPoint& point);
  // Ends a drag and keeps its result; false when no drag was going on.
  bool Release(const QPoint& point);

  int State() const { return state_; }
  int ActiveHandle() const { return active_handle_; }
  // The selected rectangle as it is now; null before the first press.
  QRect Rect() const;
  // The handle squares, indexed by handle code - 1.
  std::array<QRect, kCaptureHandleCount> Handles() const;
  int HandleAt(const QPoint& point) const;
  bool InsideSelection(const QPoint& point) const;

private:
  QRect Committed() const;
  QRect Moved() const;
  QRect Resized() const;
  QRect Fit(const QRect& rect) const;
  void Commit(const QRect& rect);

  QSize photo_;
  int state_ = kCaptureIdle;
  int active_handle_ = kHandleNone;
  QPoint begin_;
  QPoint end_;
  QPoint drag_start_;
  QPoint drag_point_;
};
