/*
 * Lets the user cut a square out of a picture. SelectImage has the file read, ShowChosen rejects
 * unsuitable pictures or scales the rest to fit, and SetImage sizes the widget to the scaled copy
 * and uses it as background. The selection is kept in widget coordinates, while source_ holds the
 * full picture and scale_ converts between the two. Hovering sets the mode through HitTest, a
 * press turns it into moving or resizing, and each accepted drag step repaints and emits a fresh
 * crop.
 */
#include "shell/head_portrait/capture_image_form_ex.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui_kit/widget_factory.h"

namespace {

std::optional<QImage> ReadChosenFile(const QString& path) {
  // A file of exactly the limit is already too large. A missing file has size 0, passes this test
  // and comes back as a null image from the reader.
  if (QFileInfo(path).size() >= CaptureImageFormEx::kMaxFileBytes) {
    return std::nullopt;
  }
  return QImageReader(path).read();
}

}  // namespace

CaptureImageFormEx::CaptureImageFormEx(QWidget* parent) : QWidget(parent) {
  // The picture is painted as the palette's window brush, which needs the background to be filled
  // automatically.
  setAutoFillBackground(true);
  // HitTest needs move events while no button is down, because a press acts on the mode that the
  // last hover left behind.
  setMouseTracking(true);
  hint_label_ = MakeLabel("lb_hint", this);
  hint_label_->setAlignment(Qt::AlignCenter);
  hint_label_->setWordWrap(true);
  hint_label_->hide();
}

void CaptureImageFormEx::SetAreaSize(int width, int height) {
  setFixedSize(width, height);
  const int w = this->width();
  const int h = this->height();
  if (w > h) {
    const int left = (w - h) / 2;
    // QRect corners are inclusive, so the square is 2 pixels smaller than the short side. An area
    // of 224 by 150 gives left 37, right 184 and bottom 147, a side of 148.
    selection_ = QRect(QPoint(left, 0), QPoint(left + h - 3, h - 3));
  } else {
    const int top = (h - w) / 2;
    selection_ = QRect(QPoint(0, top), QPoint(w - 3, top + w - 3));
  }
  update();
}

// Without the helper thread (before start-up or after shut-down) the file is
// read here.
void CaptureImageFormEx::SelectImage(const QString& path, int area_width, int area_height) {
  auto read = [path] { return ReadChosenFile(path); };
  auto show = [this, area_width, area_height](const std::optional<QImage>& chosen) {
    ShowChosen(chosen, area_width, area_height);
  };
  if (!chosen_reads_.Post(read, show)) {
    show(read());
  }
}

void CaptureImageFormEx::ShowChosen(const std::optional<QImage>& chosen, int area_width,
                                    int area_height) {
  if (!chosen) {
    source_ = QImage();
    ShowHint(true, QObject::tr("CAPTURE_IMAGE_SHOW_HINT_0").toStdU16String());
    return;
  }
  source_ = *chosen;
  if (source_.isNull()) {
    ShowHint(true, QObject::tr("EDIT_HEAD_PORTRAIT_INVILID_IMAGE").toStdU16String());
    return;
  }
  // Both sides must exceed the minimum: 300 pixels is refused and 301 accepted.
  if (source_.width() <= kMinSourceSide || source_.height() <= kMinSourceSide) {
    ShowHint(true, QObject::tr("CAPTURE_IMAGE_SHOW_HINT_1").toStdU16String());
    // The source is cleared before the emit, so listeners receive a null image and can drop their
    // former crop.
    source_ = QImage();
    EmitCapture();
    return;
  }
  ShowHint(false, std::u16string());
  const double ratio = static_cast<double>(source_.width()) / source_.height();
  int shown_width = area_width;
  int shown_height = area_height;
  // The longer side fills the area and the other follows the ratio. A 1200 by 600 picture in a 224
  // by 224 area is shown at 224 by 112.
  if (source_.width() > source_.height()) {
    shown_height = static_cast<int>(area_width / ratio);
  } else {
    shown_width = static_cast<int>(area_height * ratio);
  }
  // A very narrow picture can round down to nothing: 301 by 70000 in a height of 224 gives a width
  // of 0.
  if (shown_width == 0 || shown_height == 0) {
    return;
  }
  // The scale has to be set before SetImage, which emits a crop computed with it.
  scale_ = static_cast<double>(source_.width()) / shown_width;
  SetImage(
      source_.scaled(shown_width, shown_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void CaptureImageFormEx::SetImage(const QImage& displayed) {
  SetAreaSize(displayed.width(), displayed.height());
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(displayed));
  setPalette(pal);
  EmitCapture();
}

void CaptureImageFormEx::ShowHint(bool show, const std::u16string& text) {
  if (!show) {
    hint_label_->hide();
    return;
  }
  hint_label_->setFixedSize(width() - 1, height());
  hint_label_->move(0, 0);
  hint_label_->setText(QString::fromStdU16String(text));
  hint_label_->show();
}

void CaptureImageFormEx::EmitCapture() {
  if (source_.isNull()) {
    emit SignalCaptureImage(QImage());
    return;
  }
  // Widget coordinates are multiplied up to source pixels: at scale 2, a selection from 10 to 109
  // starts at 20 and is 200 wide.
  const QRect crop(static_cast<int>(selection_.left() * scale_),
                   static_cast<int>(selection_.top() * scale_),
                   static_cast<int>((selection_.right() - selection_.left() + 1) * scale_),
                   static_cast<int>((selection_.bottom() - selection_.top() + 1) * scale_));
  emit SignalCaptureImage(source_.copy(crop));
}

void CaptureImageFormEx::mousePressEvent(QMouseEvent* event) {
  if (mode_ == Mode::kOverHandle) {
    mode_ = Mode::kResizing;
  } else if (mode_ == Mode::kInside) {
    mode_ = Mode::kMoving;
    last_x_ = event->pos().x();
    last_y_ = event->pos().y();
  }
  QWidget::mousePressEvent(event);
}

void CaptureImageFormEx::mouseReleaseEvent(QMouseEvent* event) {
  mode_ = Mode::kIdle;
  QWidget::mouseReleaseEvent(event);
}

void CaptureImageFormEx::mouseMoveEvent(QMouseEvent* event) {
  if (mode_ == Mode::kResizing) {
    ResizeSelection(event->pos());
  } else if (mode_ == Mode::kMoving) {
    MoveSelection(event->pos());
  } else {
    HitTest(event->pos());
  }
  QWidget::mouseMoveEvent(event);
}

void CaptureImageFormEx::ResizeSelection(const QPoint& pos) {
  // The top left corner stays fixed and the smaller distance keeps the selection square. From (20,
  // 10) to a pointer at (120, 90) the distances are 100 and 80, so the side is 80.
  const int side = std::min(
      {pos.x() - selection_.left(), pos.y() - selection_.top(), std::min(width(), height()) - 1});
  if (side < kMinSelectionSide) {
    return;
  }
  selection_.setRight(selection_.left() + side - 1);
  selection_.setBottom(selection_.top() + side - 1);
  EmitCapture();
  update();
}

void CaptureImageFormEx::MoveSelection(const QPoint& pos) {
  const int span_x = selection_.right() - selection_.left();
  const int span_y = selection_.bottom() - selection_.top();
  int left = std::max(0, selection_.left() + pos.x() - last_x_);
  int top = std::max(0, selection_.top() + pos.y() - last_y_);
  // The limit matches the margin of SetAreaSize. With width 224 and a span of 99, left stops at
  // 122 and the right edge at 221.
  if (left + span_x + 3 > width()) {
    left = width() - 3 - span_x;
  }
  if (top + span_y + 3 > height()) {
    top = height() - 3 - span_y;
  }
  selection_.moveTo(left, top);
  last_x_ = pos.x();
  last_y_ = pos.y();
  EmitCapture();
  update();
}

void CaptureImageFormEx::HitTest(const QPoint& pos) {
  // The handle is a 30 by 30 square around the bottom right corner. It overlaps the selection, so
  // it is tested first.
  const QRect handle(
      QPoint(selection_.right() - kHandleHalf, selection_.bottom() - kHandleHalf),
      QPoint(selection_.right() + kHandleHalf - 1, selection_.bottom() + kHandleHalf - 1));
  if (handle.contains(pos)) {
    mode_ = Mode::kOverHandle;
    setCursor(Qt::SizeFDiagCursor);
  } else if (selection_.contains(pos)) {
    mode_ = Mode::kInside;
    setCursor(Qt::SizeAllCursor);
  } else {
    mode_ = Mode::kIdle;
    setCursor(Qt::ArrowCursor);
  }
}

void CaptureImageFormEx::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QColor veil(255, 255, 255, 122);
  painter.setPen(veil);
  painter.setBrush(veil);
  QPainterPath path;
  // With the odd-even rule the ellipse inside the rectangle becomes a hole, so the veil covers
  // just the part outside the circle.
  path.setFillRule(Qt::OddEvenFill);
  path.addEllipse(QRectF(selection_.left() + 1, selection_.top() + 1,
                         selection_.right() - selection_.left() + 1,
                         selection_.bottom() - selection_.top() + 1));
  path.addRect(QRectF(0, 0, width(), height()));
  painter.drawPath(path);
  painter.setPen(QPen(QBrush(QColor("#44db32")), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(selection_);
  QWidget::paintEvent(event);
}
