/*
 * Watches show events through an application-wide filter and gives a top-level window with an
 * empty title the product name.
 */
#include "ui_kit/window_title_fallback.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "ui_kit/dialog_look.h"

namespace {

class TitleFallbackFilter : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && object->isWidgetType()) {
      auto* window = static_cast<QWidget*>(object);
      // Checked at each show, so a title set beforehand wins, and one cleared while the window is
      // visible stays empty until the next show.
      if (window->isWindow() && window->windowTitle().isEmpty()) {
        window->setWindowTitle(dialog_look::ProductName());
      }
    }
    return false;
  }
};

}  // namespace

void InstallWindowTitleFallback() { qApp->installEventFilter(new TitleFallbackFilter(qApp)); }
