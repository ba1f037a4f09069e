#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_params.h"

class DrawUnit;
class EraseCover;
class QPainter;

// The stroke layer of a drawing page: a transparent image over the picture on
// which the teacher's and the student's strokes are drawn, each with its own
// pen, undo and clean. Strokes travel as DrawOpInfo records in page fractions.
class PaintWidget : public QWidget {
  Q_OBJECT

public:
  using DrawOpCallback = std::function<void(const DrawOpInfo&)>;
  enum LayerId { kTeacher, kStudent };
  enum Mode { kPenMode = 0, kEraserMode = 4 };
  // Flags of the unit list's entries.
  enum EntryFlag { kStudentUnit = 1, kTeacherUnit = 2, kHiddenByStudent = 4, kHiddenByTeacher = 8 };

  PaintWidget(const BoardParams& params, QWidget* parent);
  ~PaintWidget() override;

  // A hidden page frees its stroke image unless it is one of the few worth keeping.
  void SetActive(bool active);
  bool IsActive() const { return active_; }
  // The stroke image as a thumbnail takes it: reading it clears the modified flag.
  QImage ReadStrokeImage();
  bool IsModified() const { return modified_; }
  void SetPenColor(LayerId layer, const QColor& colour);
  void SetDrawMode(int mode);
  void SetPenImage(const std::string& name);
  void ResizeLayer(int width, int height);
  void ApplyDrawOps(LayerId layer, const DrawOpList& ops, bool repaint);
  void SetDrawOpCallback(DrawOpCallback callback) { draw_op_callback_ = std::move(callback); }
  void SetDrawingEnabled(bool enabled);
  int Kind() const { return params_.kind; }
  int PageIndex() const { return params_.pageIndex; }
  // Every visible stroke drawn in full onto image, at the same relative places.
  void DrawVisibleUnits(QImage* image);

  void PenDown(int x, int y);
  void PenMove(int x, int y);
  void PenUp(int x, int y);

  const QImage& StrokeImage() const { return stroke_image_; }
  QPoint CursorPos() const { return cursor_pos_; }
  const QImage& CursorImage() const { return cursor_image_; }
  QRect LastDirtyRect() const { return dirty_; }
  int LayerMode(LayerId layer) const { return Layer(layer).mode; }
  QColor PenColor(LayerId layer) const { return Layer(layer).colour; }
  // The flags of the unit list, oldest first, pending units not included.
  std::vector<int> EntryFlags() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  struct StrokeLayer {
    int unitFlag = 0;  // its units' flag in the unit list
    int mode = kPenMode;
    QColor colour;
    std::unique_ptr<DrawUnit> current;
    bool currentShown = false;  // part of the current unit is in the stroke image
    std::vector<std::unique_ptr<DrawUnit>> pending;
  };
  struct Entry {
    int flags = 0;
    QRect reach;  // the unit's reach at the page size
    std::unique_ptr<DrawUnit> unit;
  };

  StrokeLayer& Layer(LayerId layer) { return layer == kStudent ? student_ : teacher_; }
  const StrokeLayer& Layer(LayerId layer) const { return layer == kStudent ? student_ : teacher_; }
  LayerId LocalLayer() const { return params_.localIsStudent ? kStudent : kTeacher; }
  QRect DrawingArea() const;
  bool ToolIsDrawing() const;
  bool ApplyOne(LayerId layer, const DrawOpInfo& op);
  void BeginStroke(LayerId layer, const QPoint& at);
  void FinishStroke(StrokeLayer& strokes);
  void MoveTo(const QPoint& at);
  void EndStroke(const QPoint& at);
  void Emit(int type, const QPoint& at);
  void Append(const StrokeLayer& strokes, std::unique_ptr<DrawUnit> unit);
  void FlushPending();
  void Clean(LayerId layer);
  void Undo(LayerId layer);
  void MarkStale(const QRect& reach) { stale_ = stale_.united(reach); }
  void RenderStrokes(bool full);
  void DrawNewStrokes();
  void RedrawStale();
  void DrawLayer(StrokeLayer& strokes, QPainter& painter, bool whole);
  EraseCover CoverOf(const QRect& area) const;
  void ClearArea(const QRect& area);
  void Remeasure();
  void UpdateCursor(int x, int y);
  void HideCursor();
  void LoadCursorImage(const std::string& name, int erase_side);
  void MakeStrokeImage();
  void KeepWhileHidden();

  BoardParams params_;
  QSize page_size_;
  QImage stroke_image_;
  bool modified_ = false;
  bool active_ = false;
  QRect dirty_;
  // Where the stroke image no longer shows the visible strokes.
  QRect stale_;
  QPoint cursor_pos_{-1, -1};
  QImage cursor_image_;
  std::map<std::string, std::string> pen_images_;
  DrawOpCallback draw_op_callback_;
  StrokeLayer teacher_;
  StrokeLayer student_;
  std::vector<Entry> units_;
};
