#include "ui_kit/shadow_plate.h"

#include <QEvent>
#include <QPainter>

#include "foundation/widgets/widget_effects.h"

ShadowPlate::ShadowPlate(QWidget* panel, const QGraphicsDropShadowEffect* shadow_template)
    : QWidget(panel->parentWidget()), panel_(panel) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  panel_->setAutoFillBackground(true);
  ApplyShadowEffect(shadow_template, this);
  panel_->installEventFilter(this);
  Follow();
}

bool ShadowPlate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        Follow();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ShadowPlate::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), panel_->palette().brush(panel_->backgroundRole()));
}

void ShadowPlate::Follow() {
  setGeometry(panel_->geometry());
  setVisible(panel_->isVisibleTo(parentWidget()));
  stackUnder(panel_);
}
