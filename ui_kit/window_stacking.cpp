/*
 * Changes how a window stacks, either through the stay-on-top flag or by tying it to an owner as a
 * transient tool window.
 */
#include "ui_kit/window_stacking.h"

#include <QWidget>
#include <QWindow>

void KeepInFront(QWidget* window, bool in_front) {
  const Qt::WindowFlags flags = window->windowFlags();
  const Qt::WindowFlags wanted =
      in_front ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint;
  if (wanted == flags) {
    return;
  }
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) {
    window->setWindowFlags(wanted);
    return;
  }
  // setWindowFlags would hide a shown window; the native window takes the change as it is.
  window->overrideWindowFlags(wanted);
  handle->setFlags(wanted);
}

void KeepAboveOwner(QWidget* window, QWidget* owner) {
  // The window type is a value within a mask, not a single bit, so the old type is cleared first;
  // the other hints are kept.
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  // winId() forces the native windows into being; without them windowHandle() could be null below.
  window->winId();
  owner->window()->winId();
  window->windowHandle()->setTransientParent(owner->window()->windowHandle());
}
