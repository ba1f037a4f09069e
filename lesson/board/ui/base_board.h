/*
 * Extends PaintImage with the calls a drawing page must answer: pen colours and modes, pen
 * movements, stroke operations of student and teacher, and rendering to an image. Apart from
 * SetActive they are pure virtual, so a page kind can be created only once it implements them all.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <string>

#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/ui/paint_image.h"

// A drawing page as the board sets and the container see it: the picture of
// PaintImage with the stroke operations that every page kind offers.
class BaseBoard : public PaintImage {
  Q_OBJECT

public:
  using DrawOpCallback = std::function<void(const DrawOpInfo&)>;

  using PaintImage::PaintImage;

  void SetActive(bool active) override { PaintImage::SetActive(active); }
  virtual QImage GetBoardImage() = 0;
  virtual void SetTeacherPenColor(QColor colour) = 0;
  virtual void SetStudentPenColor(QColor colour) = 0;
  virtual void SetDrawMode(int mode) = 0;
  virtual void SetDrawMode2(int mode) = 0;
  virtual void SetPenImage(std::string name) = 0;
  virtual void ResizeBoard(int width, int height) = 0;
  // The lists come by value, so an implementation may consume its copy without changing the
  // caller's.
  virtual void ApplyStudentDrawOps(std::list<DrawOpInfo> ops, bool repaint) = 0;
  virtual void ApplyTeacherDrawOps(std::list<DrawOpInfo> ops, bool repaint) = 0;
  virtual void SetDrawOpCallback(DrawOpCallback callback) = 0;
  virtual void SetDrawingEnabled(bool enabled) = 0;
  virtual bool IsModified() = 0;
  virtual int GetBoardKind() = 0;
  virtual int GetPageIndex() = 0;
  virtual QImage RenderPictureWithStrokes() = 0;
  virtual void PenDown(int x, int y) = 0;
  virtual void PenMove(int x, int y) = 0;
  virtual void PenUp(int x, int y) = 0;
};
