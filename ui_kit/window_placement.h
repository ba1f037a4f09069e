#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where windows appear: one rule for every window, pop-up, menu, list, dialog,
// toast and cover. A dialog, box, toast or notice stands centred on its owner
// window; a menu, list or panel at its anchor (under a widget, or at a point such
// as the pointer); a cover exactly over the area it covers. Each stays inside its
// owner's screen.
//
// A reparenting window manager (X11) may report a window that was placed after its
// native window was made, but before it was mapped, at the place its frame had
// first: the window then takes itself for standing elsewhere, and all it places
// from its own position (lists, menus, dialogs, toasts) misses by its screen
// position. So a window placed while unmapped is placed once more when mapped;
// the window manager's answer then tells the true place.

// From now on every first-shown window is centred (a dialog, box or toast on the
// window that opened it, any other window on its screen) and every placed window is
// placed again once mapped. Call on the GUI thread; a second call does nothing.
void InstallWindowPlacement();

// A drop-down panel of a window: while the panel is the active window, what opens
// is centred on the window the panel belongs to (its parent's window).
void MarkAsPanel(QWidget* panel);
// A corner notice: never the window a box opens on.
void MarkAsNotice(QWidget* notice);
// The window that opened window: its parent's window, else the active window (for
// a panel, the window it belongs to); while a notice is active, the window active
// before it. Null when there is none.
QWidget* OpenerOf(const QWidget* window);

// Centres window on owner, or on its own screen when owner is null.
void CentreOnOwner(QWidget* window, const QWidget* owner);
// Under anchor, left edges aligned (or centred under it), moved by offset; above it
// when the screen has no room below.
enum class BelowAnchor { kLeftAligned, kCentred };
void PlaceBelow(QWidget* popup, const QWidget* anchor, BelowAnchor alignment,
                const QPoint& offset = QPoint());
// Top-left at a point of the screen (the pointer, a corner of a row).
void PlaceAtPoint(QWidget* popup, const QPoint& global_point);
// Exactly over area, a widget of another window.
void CoverExactly(QWidget* cover, const QWidget* area);
// The two windows beside each other, first on the left, the pair centred on the
// screen of first (on a screen narrower than the pair, at its two edges).
void PlaceSideBySide(QWidget* first, QWidget* second);

// The top-left nearest to wanted's that keeps a rectangle of its size inside area
// (at area's top-left when it is larger).
QPoint KeepInside(const QRect& wanted, const QRect& area);
