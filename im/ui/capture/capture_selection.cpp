#include "im/ui/capture/capture_selection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Handle codes in the order a press tests them, so that a corner wins over the
// edge squares it overlaps on a small selection.
constexpr std::array<int, kCaptureHandleCount> kHitOrder = {
    kHandleTopLeft,     kHandleTop,    kHandleTopRight,   kHandleRight,
    kHandleBottomRight, kHandleBottom, kHandleBottomLeft, kHandleLeft,
};

// The edges each handle drags, indexed by handle code.
struct HandleEdges {
  bool left;
  bool top;
  bool right;
  bool bottom;
};

constexpr std::array<HandleEdges, kCaptureHandleCount + 1> kHandleEdges = {{
    {false, false, false, false},  // none
    {true, true, false, false},    // top-left
    {false, true, true, false},    // top-right
    {true, false, false, true},    // bottom-left
    {false, false, true, true},    // bottom-right
    {true, false, false, false},   // left
    {false, true, false, false},   // top
    {false, false, true, false},   // right
    {false, false, false, true},   // bottom
}};

QRect TwoPointRect(const QPoint& p, const QPoint& q) {
  return QRect(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::max(1, std::abs(p.x() - q.x())),
               std::max(1, std::abs(p.y() - q.y())));
}

QRect HandleSquare(int x, int y) {
  return QRect(QPoint(x - kCaptureHandleReach, y - kCaptureHandleReach),
               QPoint(x + kCaptureHandleReach - 1, y + kCaptureHandleReach - 1));
}

}  // namespace

CaptureSelection::CaptureSelection(const QSize& photo) : photo_(photo) {}

void CaptureSelection::Press(const QPoint& point) {
  active_handle_ = HandleAt(point);
  if (state_ == kCaptureIdle) {
    state_ = kCaptureSelecting;
    begin_ = point;
    end_ = point;
    return;
  }
  // The drag starts where it is pressed, so the selection stays put until the
  // pointer moves.
  if (active_handle_ != kHandleNone) {
    state_ = kCaptureResizing;
  } else if (InsideSelection(point)) {
    state_ = kCaptureMoving;
  } else {
    return;
  }
  drag_start_ = point;
  drag_point_ = point;
}

bool CaptureSelection::Drag(const QPoint& point) {
  if (state_ == kCaptureSelecting) {
    end_ = point;
    return true;
  }
  if (state_ == kCaptureMoving || state_ == kCaptureResizing) {
    drag_point_ = point;
    return true;
  }
  return false;
}

bool CaptureSelection::Release(const QPoint& point) {
  if (state_ == kCaptureSelecting) {
    end_ = point;
    state_ = kCaptureSelected;
    return true;
  }
  if (state_ == kCaptureMoving) {
    drag_point_ = point;
    Commit(Moved());
    drag_start_ = QPoint();
    drag_point_ = QPoint();
    state_ = kCaptureMoved;
    return true;
  }
  if (state_ == kCaptureResizing) {
    drag_point_ = point;
    Commit(Resized());
    state_ = kCaptureResized;
    return true;
  }
  return false;
}

QRect CaptureSelection::Rect() const {
  switch (state_) {
    case kCaptureIdle:
      return QRect();
    case kCaptureMoving:
      return Moved();
    case kCaptureResizing:
      return Resized();
    default:
      return Committed();
  }
}

std::array<QRect, kCaptureHandleCount> CaptureSelection::Handles() const {
  const QRect rect = Rect();
  if (rect.isNull()) {
    return {};
  }
  const int mid_x = (rect.left() + rect.right()) / 2;
  const int mid_y = (rect.top() + rect.bottom()) / 2;
  return {
      HandleSquare(rect.left(), rect.top()),    HandleSquare(rect.right(), rect.top()),
      HandleSquare(rect.left(), rect.bottom()), HandleSquare(rect.right(), rect.bottom()),
      HandleSquare(rect.left(), mid_y),         HandleSquare(mid_x, rect.top()),
      HandleSquare(rect.right(), mid_y),        HandleSquare(mid_x, rect.bottom()),
  };
}

int CaptureSelection::HandleAt(const QPoint& point) const {
  const std::array<QRect, kCaptureHandleCount> handles = Handles();
  for (int handle : kHitOrder) {
    if (handles[handle - 1].contains(point)) {
      return handle;
    }
  }
  return kHandleNone;
}

bool CaptureSelection::InsideSelection(const QPoint& point) const { return Rect().contains(point); }

QRect CaptureSelection::Committed() const { return Fit(TwoPointRect(begin_, end_)); }

// The drag's offset is cut so that the whole selection stays on the photograph.
QRect CaptureSelection::Moved() const {
  const QRect start = Committed();
  if (start.isNull()) {
    return start;
  }
  const QPoint offset = drag_point_ - drag_start_;
  const int dx = std::clamp(offset.x(), -start.left(), photo_.width() - 1 - start.right());
  const int dy = std::clamp(offset.y(), -start.top(), photo_.height() - 1 - start.bottom());
  return start.translated(dx, dy);
}

// A handle moves its edges by the pointer's travel since the press, so the
// selection does not jump to where inside the handle square it was grabbed; the
// edges it does not hold stay.
QRect CaptureSelection::Resized() const {
  const QRect start = Committed();
  const HandleEdges& edges = kHandleEdges[active_handle_];
  const QPoint travel = drag_point_ - drag_start_;
  const int dx = travel.x();
  const int dy = travel.y();
  const QPoint near(start.left() + (edges.left ? dx : 0), start.top() + (edges.top ? dy : 0));
  const QPoint far(start.right() + 1 + (edges.right ? dx : 0),
                   start.bottom() + 1 + (edges.bottom ? dy : 0));
  return Fit(TwoPointRect(near, far));
}

// Cuts a rectangle to the photograph, keeping at least its nearest pixel.
QRect CaptureSelection::Fit(const QRect& rect) const {
  if (photo_.isEmpty()) {
    return QRect();
  }
  const int left = std::clamp(rect.left(), 0, photo_.width() - 1);
  const int top = std::clamp(rect.top(), 0, photo_.height() - 1);
  const int right = std::clamp(rect.right(), left, photo_.width() - 1);
  const int bottom = std::clamp(rect.bottom(), top, photo_.height() - 1);
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void CaptureSelection::Commit(const QRect& rect) {
  begin_ = rect.topLeft();
  end_ = rect.bottomRight() + QPoint(1, 1);
}
