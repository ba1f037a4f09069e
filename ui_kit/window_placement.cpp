/*
 * Decides where windows appear. An application-wide event filter centres a top-level window on its
 * first show unless the program has already moved it, and keeps a list of recently activated
 * windows from which an opener can be found while a notice is active. The same filter stores the
 * position of a frameless window on its native window before mapping and applies it again on
 * exposure. The public placement functions compute a wanted rectangle in global coordinates, and
 * most pass it through KeepInside before moving the window.
 */
#include "ui_kit/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// These marks are dynamic properties on the widgets themselves, so they vanish with the widget and
// need no table of their own.
constexpr char kPlacedProperty[] = "window_placed";
constexpr char kPanelProperty[] = "window_panel";
constexpr char kNoticeProperty[] = "window_notice";
// On a native window: where its widget was put while unmapped.
constexpr char kPlaceOnMapProperty[] = "window_place_on_map";
// How many recently activated windows are remembered for a notice's box.
constexpr int kRecentWindows = 8;

// A QDialog counts whatever its window type, and other widgets count by type alone. The answer
// decides between centring on the opener and centring on the screen.
bool IsDialogLike(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return qobject_cast<const QDialog*>(window) != nullptr || type == Qt::Dialog ||
         type == Qt::Tool || type == Qt::Sheet;
}

// Managed by the window manager: not a popup, tooltip or the desktop.
bool IsManagedWindow(const QWidget* widget) {
  if (!widget->isWindow()) {
    return false;
  }
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// Qt sets WA_Moved once a window has been moved explicitly, so a position chosen before the first
// show is respected. The property limits the centring to one show.
bool IsPlaceable(const QWidget* widget) {
  return IsManagedWindow(widget) && !widget->testAttribute(Qt::WA_Moved) &&
         !widget->property(kPlacedProperty).toBool();
}

// A window not yet made has no frame, and its frame geometry comes out a pixel short.
QSize OuterSize(const QWidget* window) {
  return window->testAttribute(Qt::WA_WState_Created) ? window->frameGeometry().size()
                                                      : window->size();
}

bool IsNotice(const QWidget* window) { return window->property(kNoticeProperty).toBool(); }

QList<QPointer<QWidget>>& RecentWindows() {
  static QList<QPointer<QWidget>> recent;
  return recent;
}

void RememberActivated(QWidget* window) {
  // Panels and notices stay out of the list only if they were marked before being activated;
  // marking one later does not remove it.
  if (!IsManagedWindow(window) || IsNotice(window) || window->property(kPanelProperty).toBool()) {
    return;
  }
  QList<QPointer<QWidget>>& recent = RecentWindows();
  // Removing the window before prepending it keeps one entry per window, newest first. Deleted
  // windows have turned into null pointers, which compare equal, so the second call drops them
  // all.
  recent.removeAll(QPointer<QWidget>(window));
  recent.removeAll(QPointer<QWidget>());
  recent.prepend(window);
  while (recent.size() > kRecentWindows) {
    recent.removeLast();
  }
}

// Goes from the newest to the oldest. Hidden windows are passed over but stay listed, since they
// may be shown again.
QWidget* RecentVisibleWindow(const QWidget* except) {
  for (const QPointer<QWidget>& window : RecentWindows()) {
    if (window != nullptr && window != except && window->isVisible()) {
      return window;
    }
  }
  return nullptr;
}

// The screen that shows point, else the primary one.
QScreen* ScreenAt(const QPoint& point) {
  QScreen* screen = QGuiApplication::screenAt(point);
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QRect AreaAround(const QPoint& point) {
  const QScreen* screen = ScreenAt(point);
  // With no screen at all, the empty rectangle makes KeepInside answer (0, 0).
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Notes where the program put a window that is not mapped yet. A framed window is
// left alone: its frame may rightly move it once mapped.
void RememberUnmappedPlace(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (handle == nullptr || handle->isExposed() || !IsManagedWindow(window) ||
      !(window->windowFlags() & Qt::FramelessWindowHint) ||
      window->windowState() != Qt::WindowNoState) {
    return;
  }
  handle->setProperty(kPlaceOnMapProperty, window->geometry().topLeft());
}

void PlaceAgainOnMap(QWindow* handle) {
  const QVariant place = handle->property(kPlaceOnMapProperty);
  // An expose event also arrives when a window stops being exposed; the stored place then waits
  // for the next one.
  if (!place.isValid() || !handle->isExposed()) {
    return;
  }
  // Cleared before the move, so the place is applied once and later expose events cannot pull back
  // a window the user has moved since.
  handle->setProperty(kPlaceOnMapProperty, QVariant());
  if (handle->position() != place.toPoint()) {
    handle->setPosition(place.toPoint());
  }
}

class PlacementFilter : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    // Expose reaches the native window while the other events handled here reach the widget, which
    // is why the remembered place is stored on the QWindow.
    if (event->type() == QEvent::Expose && object->isWindowType()) {
      PlaceAgainOnMap(static_cast<QWindow*>(object));
    } else if (event->type() == QEvent::Show && object->isWidgetType()) {
      OnShow(static_cast<QWidget*>(object));
    } else if (event->type() == QEvent::Move && !event->spontaneous() && object->isWidgetType()) {
      // The program moved a shown window; a move the window system reports is spontaneous.
      OnProgramMove(static_cast<QWidget*>(object));
    } else if (event->type() == QEvent::WindowActivate && object->isWidgetType()) {
      RememberActivated(static_cast<QWidget*>(object));
    }
    return false;
  }

private:
  static void OnShow(QWidget* window) {
    if (!window->isWindow()) {
      return;
    }
    if (IsPlaceable(window)) {
      // Set even if centring then finds no screen, so the window is not centred on a later show
      // either.
      window->setProperty(kPlacedProperty, true);
      CentreOnOwner(window, IsDialogLike(window) ? OpenerOf(window) : nullptr);
    }
    // This also holds for a window centred just above, because its move set WA_Moved.
    if (window->testAttribute(Qt::WA_Moved)) {
      RememberUnmappedPlace(window);
    }
  }

  static void OnProgramMove(QWidget* window) {
    if (window->isWindow() && window->isVisible()) {
      RememberUnmappedPlace(window);
    }
  }
};

}  // namespace

void InstallWindowPlacement() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    // The filter belongs to the application object, which must therefore exist before this call.
    qApp->installEventFilter(new PlacementFilter(qApp));
  }
}

void MarkAsPanel(QWidget* panel) { panel->setProperty(kPanelProperty, true); }

void MarkAsNotice(QWidget* notice) { notice->setProperty(kNoticeProperty, true); }

QWidget* OpenerOf(const QWidget* window) {
  if (window->parentWidget() != nullptr) {
    return window->parentWidget()->window();
  }
  // The platform may still name a window active after it was hidden.
  QWidget* active = QApplication::activeWindow();
  // The panel is resolved before the notice test, so a panel that belongs to a notice also leads
  // to the recent windows.
  if (active != nullptr && active->property(kPanelProperty).toBool() &&
      active->parentWidget() != nullptr) {
    active = active->parentWidget()->window();
  }
  if (active != nullptr && IsNotice(active)) {
    return RecentVisibleWindow(window);
  }
  // A window cannot be its own opener, and a hidden one does not count; on null, OnShow centres on
  // the screen.
  return active != window && active != nullptr && active->isVisible() ? active : nullptr;
}

void CentreOnOwner(QWidget* window, const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : window->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QRect around = owner != nullptr ? owner->frameGeometry() : area;
  QRect wanted(QPoint(), OuterSize(window));
  // An owner at x 100 and 800 wide has its centre at 499; a window 400 wide then starts at 300,
  // with 200 free on either side.
  wanted.moveCenter(around.center());
  window->move(KeepInside(wanted, area));
}

void PlaceBelow(QWidget* popup, const QWidget* anchor, BelowAnchor alignment,
                const QPoint& offset) {
  const QPoint top_left = anchor->mapToGlobal(QPoint(0, 0));
  // The screen is the one showing the anchor's top-left corner, even if the anchor reaches onto
  // another.
  const QRect area = AreaAround(top_left);
  QRect wanted(top_left + QPoint(0, anchor->height()) + offset, OuterSize(popup));
  if (alignment == BelowAnchor::kCentred) {
    // For a popup wider than its anchor the last term is negative: 100 against 160 shifts it 30 to
    // the left.
    wanted.moveLeft(top_left.x() + offset.x() + (anchor->width() - wanted.width()) / 2);
  }
  // Without room below the anchor it opens above it.
  if (wanted.bottom() > area.bottom()) {
    // Keeps the same gap above as below. With the anchor's top at 1000 and an offset of 4, the
    // popup's last row is 995, leaving rows 996 to 999 free.
    wanted.moveBottom(top_left.y() - 1 - offset.y());
  }
  popup->move(KeepInside(wanted, area));
}

void PlaceAtPoint(QWidget* popup, const QPoint& global_point) {
  const QRect area = AreaAround(global_point);
  QRect wanted(global_point, OuterSize(popup));
  // A menu that would leave the screen opens to the other side of the point.
  if (wanted.right() > area.right()) {
    // Each axis flips on its own. On an area ending at 1919, a menu 200 wide at x 1850 would reach
    // 2049, so it gets its right edge at 1850 instead.
    wanted.moveRight(global_point.x());
  }
  if (wanted.bottom() > area.bottom()) {
    wanted.moveBottom(global_point.y());
  }
  popup->move(KeepInside(wanted, area));
}

void CoverExactly(QWidget* cover, const QWidget* area) {
  const QRect covered(area->mapToGlobal(QPoint(0, 0)), area->size());
  // A window is positioned in screen coordinates, while a child needs the corner converted to its
  // parent's.
  if (cover->isWindow()) {
    cover->resize(covered.size());
    cover->move(covered.topLeft());
    return;
  }
  const QWidget* parent = cover->parentWidget();
  cover->setGeometry(
      QRect(parent != nullptr ? parent->mapFromGlobal(covered.topLeft()) : covered.topLeft(),
            covered.size()));
}

void PlaceSideBySide(QWidget* first, QWidget* second) {
  const QScreen* screen = first->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QSize left = OuterSize(first);
  const QSize right = OuterSize(second);
  QRect pair(QPoint(),
             QSize(left.width() + right.width(), std::max(left.height(), right.height())));
  pair.moveCenter(area.center());
  // A pair too wide for the area starts at its left edge. With an area 1000 wide and windows of
  // 700 and 500, the first stands at 0 and the second at 500 instead of 700.
  pair.moveTopLeft(KeepInside(pair, area));
  first->move(pair.left(), pair.center().y() - left.height() / 2);
  // On a screen narrower than the pair the second keeps to the right edge over the
  // first's margin.
  second->move(std::min(pair.left() + left.width(), area.right() + 1 - right.width()),
               pair.center().y() - right.height() / 2);
}

// right() and bottom() name the last pixel inside, hence the + 1: on an area from 0 to 1919 a
// window 300 wide may start at 1620 at most. The outer max lets the left and top edges win, so a
// window 2000 wide, whose limit is -80, starts at 0.
QPoint KeepInside(const QRect& wanted, const QRect& area) {
  const int x = std::max(area.left(), std::min(wanted.left(), area.right() + 1 - wanted.width()));
  const int y = std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - wanted.height()));
  return QPoint(x, y);
}
