#include "ui_kit/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr char kPlacedProperty[] = "window_placed";
constexpr char kPanelProperty[] = "window_panel";

bool IsDialogLike(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return qobject_cast<const QDialog*>(window) != nullptr || type == Qt::Dialog ||
         type == Qt::Tool || type == Qt::Sheet;
}

bool IsPlaceable(const QWidget* widget) {
  if (!widget->isWindow() || widget->testAttribute(Qt::WA_Moved) ||
      widget->property(kPlacedProperty).toBool()) {
    return false;
  }
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

class PlacementFilter : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && object->isWidgetType()) {
      auto* window = static_cast<QWidget*>(object);
      if (IsPlaceable(window)) {
        window->setProperty(kPlacedProperty, true);
        CentreOnOpener(window, IsDialogLike(window) ? OpenerOf(window) : nullptr);
      }
    }
    return false;
  }
};

}  // namespace

void InstallWindowPlacement() { qApp->installEventFilter(new PlacementFilter(qApp)); }

void MarkAsPanel(QWidget* panel) { panel->setProperty(kPanelProperty, true); }

QWidget* OpenerOf(const QWidget* window) {
  if (window->parentWidget() != nullptr) {
    return window->parentWidget()->window();
  }
  // The platform may still name a window active after it was hidden.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->property(kPanelProperty).toBool() &&
      active->parentWidget() != nullptr) {
    active = active->parentWidget()->window();
  }
  return active != window && active != nullptr && active->isVisible() ? active : nullptr;
}

void CentreOnOpener(QWidget* window, const QWidget* opener) {
  const QScreen* screen = opener != nullptr ? opener->screen() : window->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QRect around = opener != nullptr ? opener->frameGeometry() : area;
  const QSize size = window->frameGeometry().size();
  QPoint top_left = around.topLeft() + QPoint((around.width() - size.width()) / 2,
                                              (around.height() - size.height()) / 2);
  top_left.setX(std::max(area.left(), std::min(top_left.x(), area.right() + 1 - size.width())));
  top_left.setY(std::max(area.top(), std::min(top_left.y(), area.bottom() + 1 - size.height())));
  window->move(top_left);
}
