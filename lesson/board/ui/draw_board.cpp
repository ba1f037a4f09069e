/*
 * Stacks a stroke layer on the page picture and passes pen, mode and draw-op calls on to that
 * layer. The picture itself stays with the base classes, so state that concerns both, such as
 * activity, size and modification, is handled for the two together. Two methods flatten the page
 * into one image: GetBoardImage works on the canvas as displayed, RenderPictureWithStrokes on the
 * picture file at its own resolution.
 */
#include "lesson/board/ui/draw_board.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTransform>
#include <cstdlib>

#include "foundation/file_util.h"
#include "lesson/board/page_picture_file.h"
#include "lesson/board/ui/paint_widget.h"

DrawBoard::DrawBoard(BoardParams params, QWidget* parent) : BaseBoard(params, parent) {
  strokes_ = new PaintWidget(params, this);
  strokes_->setFixedSize(params.width, params.height);
  // Without margins or spacing the stroke layer covers the page exactly, so stroke and picture
  // coordinates agree.
  auto* layout = new QHBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(strokes_);
  setFixedSize(params.width, params.height);
}

void DrawBoard::SetActive(bool active) {
  PaintImage::SetActive(active);
  strokes_->SetActive(active);
}

QImage DrawBoard::GetBoardImage() {
  // The deep copy keeps the strokes painted below out of the live canvas. A null canvas comes back
  // as a null image, without strokes.
  QImage board = ReadCanvas().copy();
  const QImage strokes = strokes_->ReadStrokeImage();
  if (!board.isNull() && !strokes.isNull()) {
    QPainter painter(&board);
    painter.drawImage(0, 0, strokes);
  }
  return board;
}

void DrawBoard::SetTeacherPenColor(QColor colour) {
  strokes_->SetPenColor(PaintWidget::kTeacher, colour);
}

void DrawBoard::SetStudentPenColor(QColor colour) {
  strokes_->SetPenColor(PaintWidget::kStudent, colour);
}

void DrawBoard::SetDrawMode(int mode) { strokes_->SetDrawMode(mode); }

void DrawBoard::SetDrawMode2(int mode) { strokes_->SetDrawMode(mode); }

void DrawBoard::SetPenImage(std::string name) { strokes_->SetPenImage(name); }

void DrawBoard::ResizeBoard(int width, int height) {
  const QSize now = PageSize();
  // From 800 x 600, a change to 815 x 610 is ignored, while 815 x 620 is carried out because one
  // difference reaches 20.
  if (std::abs(width - now.width()) < kResizeStep &&
      std::abs(height - now.height()) < kResizeStep) {
    return;
  }
  setFixedSize(width, height);
  ResizeImage(width, height);
  strokes_->ResizeLayer(width, height);
}

void DrawBoard::ApplyStudentDrawOps(std::list<DrawOpInfo> ops, bool repaint) {
  strokes_->ApplyDrawOps(PaintWidget::kStudent, ops, repaint);
}

void DrawBoard::ApplyTeacherDrawOps(std::list<DrawOpInfo> ops, bool repaint) {
  strokes_->ApplyDrawOps(PaintWidget::kTeacher, ops, repaint);
}

void DrawBoard::SetDrawOpCallback(DrawOpCallback callback) {
  strokes_->SetDrawOpCallback(std::move(callback));
}

void DrawBoard::SetDrawingEnabled(bool enabled) { strokes_->SetDrawingEnabled(enabled); }

bool DrawBoard::IsModified() { return strokes_->IsModified() || IsBackgroundChanged(); }

int DrawBoard::GetBoardKind() { return strokes_->Kind(); }

int DrawBoard::GetPageIndex() { return strokes_->PageIndex(); }

QImage DrawBoard::RenderPictureWithStrokes() {
  const std::u16string& path = LocalPath();
  // Callers get a null image when there is no local path, the file is gone or the picture cannot
  // be loaded.
  if (path.empty() || !FilePathExists(path, false)) {
    return QImage();
  }
  QImage picture = PagePictureFile::Load(QString::fromStdU16String(path));
  if (picture.isNull()) {
    return picture;
  }
  // Turned before the stroke layer is sized: an 800 x 600 picture rotated by 90 degrees needs a
  // 600 x 800 layer.
  if (GetRotation() != 0) {
    picture = picture.transformed(QTransform().rotate(GetRotation()), Qt::FastTransformation);
  }
  // Strokes go onto a layer of their own first, so that the eraser clears strokes
  // and never the picture under them.
  QImage strokes(picture.size(), QImage::Format_ARGB32);
  // Alpha 0 everywhere, so the picture shows through wherever no stroke is drawn.
  strokes.fill(0x00ffffff);
  strokes_->DrawVisibleUnits(&strokes);
  // QPainter cannot paint on indexed images, which a picture file may yield.
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  QPainter painter(&picture);
  painter.drawImage(0, 0, strokes);
  painter.end();
  return picture;
}

void DrawBoard::PenDown(int x, int y) { strokes_->PenDown(x, y); }

void DrawBoard::PenMove(int x, int y) { strokes_->PenMove(x, y); }

void DrawBoard::PenUp(int x, int y) { strokes_->PenUp(x, y); }
