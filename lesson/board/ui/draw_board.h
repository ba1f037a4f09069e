/*
 * Declares a board page that answers the board interface by combining an inherited picture with a
 * child stroke widget, to which the drawing calls are forwarded.
 */
#pragma once

#include "lesson/board/ui/base_board.h"

class PaintWidget;

// One page of a lesson board: the picture with the stroke layer over it.
class DrawBoard : public BaseBoard {
  Q_OBJECT

public:
  // Resizes smaller than this in both directions are ignored.
  static constexpr int kResizeStep = 20;

  DrawBoard(BoardParams params, QWidget* parent);

  void SetActive(bool active) override;
  QImage GetBoardImage() override;
  void SetTeacherPenColor(QColor colour) override;
  void SetStudentPenColor(QColor colour) override;
  void SetDrawMode(int mode) override;
  void SetDrawMode2(int mode) override;
  void SetPenImage(std::string name) override;
  void ResizeBoard(int width, int height) override;
  void ApplyStudentDrawOps(std::list<DrawOpInfo> ops, bool repaint) override;
  void ApplyTeacherDrawOps(std::list<DrawOpInfo> ops, bool repaint) override;
  void SetDrawOpCallback(DrawOpCallback callback) override;
  void SetDrawingEnabled(bool enabled) override;
  bool IsModified() override;
  int GetBoardKind() override;
  int GetPageIndex() override;
  QImage RenderPictureWithStrokes() override;
  void PenDown(int x, int y) override;
  void PenMove(int x, int y) override;
  void PenUp(int x, int y) override;

  PaintWidget* StrokeLayer() const { return strokes_; }

private:
  // Created in the constructor as a child of this page, so Qt deletes it with the page and it is
  // not null once construction is done. StrokeLayer hands it out without giving up ownership.
  PaintWidget* strokes_ = nullptr;
};
