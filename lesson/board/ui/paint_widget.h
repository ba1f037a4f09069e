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
    int mode = kPenMode;
    QColor colour;
    std::unique_ptr<DrawUnit> current;
    std::vector<std::unique_ptr<DrawUnit>> pending;
  };
  struct Entry {
    int flags = 0;
    std::unique_ptr<DrawUnit> unit;
  };

  StrokeLayer& Layer(LayerId layer) { return layer == kStudent ? student_ : teacher_; }
  const StrokeLayer& Layer(LayerId layer) const { return layer == kStudent ? student_ : teacher_; }
  LayerId LocalLayer() const { return params_.localIsStudent ? kStudent : kTeacher; }
  QRect DrawingArea() const;
  bool ToolIsDrawing() const;
  bool ApplyOne(LayerId layer, const DrawOpInfo& op, bool* full);
  void BeginStroke(LayerId layer, const QPoint& at);
  void MoveTo(const QPoint& at);
  void EndStroke(const QPoint& at);
  void Emit(int type, const QPoint& at);
  void FlushPending();
  bool Clean(LayerId layer);
  bool Undo(LayerId layer);
  void RenderStrokes(bool full);
  void UpdateCursor(int x, int y);
  void HideCursor();
  void LoadCursorImage(const std::string& name, int erase_side);
  void MakeStrokeImage();

  BoardParams params_;
  QSize page_size_;
  QImage stroke_image_;
  bool modified_ = false;
  bool active_ = false;
  QRect dirty_;
  QPoint cursor_pos_{-1, -1};
  QImage cursor_image_;
  std::map<std::string, std::string> pen_images_;
  DrawOpCallback draw_op_callback_;
  StrokeLayer teacher_;
  StrokeLayer student_;
  std::vector<Entry> units_;
};
