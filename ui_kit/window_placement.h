#pragma once

class QWidget;

// Where windows appear. A window that its own code has not placed is centred
// the first time it shows: a dialog, box or toast on the window that opened it
// (its parent's window, else the active window), any other window on its
// screen. The window always stays inside that screen's free area.

// From now on every first-shown window is placed so; call once, on the GUI thread.
void InstallWindowPlacement();
// A drop-down panel of a window: while the panel is the active window, what opens
// is centred on the window the panel belongs to (its parent's window).
void MarkAsPanel(QWidget* panel);
// The window that opened window: its parent's window, else the active window (for
// a panel, the window it belongs to); null when there is neither.
QWidget* OpenerOf(const QWidget* window);
// Centres window on opener, or on its own screen when opener is null.
void CentreOnOpener(QWidget* window, const QWidget* opener);
