/*
 * Turns mouse input and incoming records into strokes of two layers and keeps them drawn in
 * stroke_image_. Mouse events pass from eventFilter to PenDown, PenMove and PenUp, which also emit
 * records; incoming records pass from ApplyDrawOps to ApplyOne. Either way a stroke begins as its
 * layer's current unit, moves to pending when finished and then into units_, whose order is the
 * drawing and undo order. RenderStrokes adds new strokes on top when stale_ is empty and otherwise
 * redraws the stale area. Code that removes, hides or restores a unit must mark its reach stale
 * before the next render.
 */
#include "lesson/board/ui/paint_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/log_line.h"
#include "lesson/board/draw_unit_erase.h"
#include "lesson/board/draw_unit_pen.h"
#include "lesson/board/erase_cover.h"

namespace {

constexpr double kEraseCursorOfHeight = 0.1;
constexpr char kEraseName[] = "erase";
const QColor kTeacherColour(0, 0, 0, 255);
const QColor kStudentColour(6, 230, 19, 255);

enum RecordType {
  kPenDown = 1,
  kPenMove = 2,
  kPenUp = 3,
  kUndo = 4,
  kClean = 5,
  kColour = 6,
  kEraserDown = 7,
  kEraserMove = 8,
  kEraserUp = 9,
};

bool CarriesPoint(int type) {
  return type == kPenDown || type == kPenMove || type == kPenUp || type == kEraserDown ||
         type == kEraserMove || type == kEraserUp;
}

// Peer coordinates become pixels only as finite fractions of the page.
bool IsFraction(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

// Either layer's clean is enough to hide a unit: a student's unit shows with flags 1 and is hidden
// with 5 or 9.
bool IsVisible(int flags) {
  return (flags & (PaintWidget::kHiddenByStudent | PaintWidget::kHiddenByTeacher)) == 0;
}

// A hidden page keeps its stroke image when drawing its strokes again would take
// longer than a frame, and only the pages hidden last do: at 1280 x 960 each image
// holds 4.7 MiB.
constexpr size_t kKeepFromStrokes = 200;
constexpr size_t kKeptHidden = 3;

// The hidden pages that keep their stroke images, the last hidden first.
std::vector<PaintWidget*>& KeptHidden() {
  // Shared by the pages and holding plain pointers, so a page must leave the list before it is
  // destroyed.
  static std::vector<PaintWidget*> pages;
  return pages;
}

void ForgetKept(PaintWidget* page) {
  std::vector<PaintWidget*>& kept = KeptHidden();
  kept.erase(std::remove(kept.begin(), kept.end(), page), kept.end());
}

// Every page reads the black pen at its making and the pen again at each page change:
// the pictures are read from disk once.
const QImage& PenPicture(const std::string& file) {
  static std::map<std::string, QImage> read;
  auto found = read.find(file);
  if (found == read.end()) {
    found = read.emplace(file, QImage(QString::fromStdString(file))).first;
  }
  return found->second;
}

QImage NewStrokeImage(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(0x00ffffff);
  return image;
}

}  // namespace

PaintWidget::PaintWidget(const BoardParams& params, QWidget* parent)
    : QWidget(parent), params_(params), page_size_(params.width, params.height) {
  teacher_.colour = kTeacherColour;
  teacher_.unitFlag = kTeacherUnit;
  student_.colour = kStudentColour;
  student_.unitFlag = kStudentUnit;
  setFixedSize(page_size_);
  // The widget filters its own events, so mouse input is handled in eventFilter and not in the
  // mouse handlers.
  installEventFilter(this);
  setStyleSheet(QStringLiteral("QWidget{margin:0px;padding-top:0px;padding-left:0px;}"));
  // Without tracking, moves arrive only while a button is down and the drawn cursor would not
  // follow the pointer.
  setMouseTracking(true);
  pen_images_ = {{"black", "res/images/image_pen/pen_black.png"},
                 {"red", "res/images/image_pen/pen_red.png"},
                 {"blue", "res/images/image_pen/pen_blue.png"},
                 {"green", "res/images/image_pen/pen_black.png"},
                 {kEraseName, "res/images/image_pen/erase.png"}};
  LoadCursorImage("black", 0);
}

// Defined here because the header only declares DrawUnit, and destroying the unit pointers needs
// its full type.
PaintWidget::~PaintWidget() { ForgetKept(this); }

QRect PaintWidget::DrawingArea() const {
  // QRect takes its second corner as inclusive, hence the 1 taken off: width 1280 with a margin of
  // 10 gives x from 10 to 1269.
  return QRect(
      QPoint(params_.marginX, params_.marginY),
      QPoint(page_size_.width() - params_.marginX - 1, page_size_.height() - params_.marginY - 1));
}

bool PaintWidget::ToolIsDrawing() const {
  return teacher_.mode == kPenMode || teacher_.mode == kEraserMode;
}

void PaintWidget::SetActive(bool active) {
  active_ = active;
  if (!active) {
    KeepWhileHidden();
    return;
  }
  // A shown page leaves the list, or hiding other pages could free the image it is showing.
  ForgetKept(this);
  // An image of the page size already shows the strokes but where they went stale.
  setFixedSize(page_size_);
  // A freed image has size 0 x 0, which differs from the page size, so RenderStrokes rebuilds it
  // whole even though full is false.
  RenderStrokes(false);
  update();
}

void PaintWidget::KeepWhileHidden() {
  ForgetKept(this);
  if (stroke_image_.isNull() || units_.size() < kKeepFromStrokes) {
    stroke_image_ = QImage();
    return;
  }
  std::vector<PaintWidget*>& kept = KeptHidden();
  kept.insert(kept.begin(), this);
  if (kept.size() > kKeptHidden) {
    kept.back()->stroke_image_ = QImage();
    kept.pop_back();
  }
}

void PaintWidget::MakeStrokeImage() { stroke_image_ = NewStrokeImage(page_size_); }

QImage PaintWidget::ReadStrokeImage() {
  modified_ = false;
  return stroke_image_;
}

// BeginStroke copies the colour into the unit, so a stroke already begun keeps its own.
void PaintWidget::SetPenColor(LayerId layer, const QColor& colour) { Layer(layer).colour = colour; }

void PaintWidget::SetDrawMode(int mode) {
  if (teacher_.mode == mode) {
    return;
  }
  teacher_.mode = mode;
  HideCursor();
  update();
}

void PaintWidget::SetDrawingEnabled(bool enabled) {
  params_.drawingEnabled = enabled;
  HideCursor();
  update();
}

void PaintWidget::SetPenImage(const std::string& name) {
  const int side = static_cast<int>(page_size_.height() * kEraseCursorOfHeight);
  LoadCursorImage(name, name == kEraseName ? side : 0);
}

void PaintWidget::LoadCursorImage(const std::string& name, int erase_side) {
  // An unknown name adds an empty path to the map and gives a null cursor image, which paintEvent
  // skips.
  const std::string& file = pen_images_[name];
  cursor_image_ = file.empty() ? QImage() : PenPicture(file);
  if (name == kEraseName && !cursor_image_.isNull()) {
    cursor_image_ =
        cursor_image_.scaled(erase_side, erase_side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
}

void PaintWidget::ResizeLayer(int width, int height) {
  const QSize size(width, height);
  if (size == page_size_) {
    return;
  }
  // A hidden page's kept image now has the wrong size. It is freed and the new size merely noted;
  // SetActive then applies it and draws the strokes.
  if (!active_) {
    ForgetKept(this);
    stroke_image_ = QImage();
  }
  if (stroke_image_.isNull()) {
    page_size_ = size;
    return;
  }
  page_size_ = size;
  setFixedSize(size);
  RenderStrokes(true);
  if (Layer(LocalLayer()).mode == kEraserMode) {
    LoadCursorImage(kEraseName, static_cast<int>(height * kEraseCursorOfHeight));
  }
}

void PaintWidget::ApplyDrawOps(LayerId layer, const DrawOpList& ops, bool repaint) {
  bool changed = false;
  int64_t dropped = 0;
  for (const DrawOpInfo& op : ops) {
    if (CarriesPoint(op.type) && !(IsFraction(op.x) && IsFraction(op.y))) {
      ++dropped;
      continue;
    }
    // ApplyOne stands first so that || cannot skip it once changed is true. Rendering waits until
    // the loop ends, so a batch is drawn once.
    changed = ApplyOne(layer, op) || changed;
  }
  if (dropped > 0) {
    LOG_LINE(LV_ERR, u"stroke records dropped: {0} outside the page").AppendInt64(dropped);
  }
  if (changed && repaint) {
    RenderStrokes(false);
  }
}

// Returns whether the strokes need rendering. A fraction covers the page less its margins: with
// width 1280 and margin 10, 0 lands at 10, 0.5 at 640 and 1 at 1270.
bool PaintWidget::ApplyOne(LayerId layer, const DrawOpInfo& op) {
  StrokeLayer& strokes = Layer(layer);
  const QPoint at(
      static_cast<int>((page_size_.width() - 2 * params_.marginX) * op.x + params_.marginX),
      static_cast<int>((page_size_.height() - 2 * params_.marginY) * op.y + params_.marginY));
  switch (op.type) {
    case kPenDown:
    case kEraserDown: {
      const int mode = op.type == kPenDown ? kPenMode : kEraserMode;
      // BeginStroke picks pen or eraser from the layer's mode, so the mode is set first.
      if (strokes.mode != mode) {
        strokes.mode = mode;
        HideCursor();
        update();
      }
      // A down that comes before the last stroke's up keeps that stroke, whereas BeginStroke alone
      // would drop it.
      if (strokes.current) {
        FinishStroke(strokes);
      }
      BeginStroke(layer, at);
      return true;
    }
    case kPenMove:
    case kEraserMove:
      if (!strokes.current) {
        BeginStroke(layer, at);
        return true;
      }
      return strokes.current->AddPoint(at.x(), at.y());
    case kPenUp:
    case kEraserUp:
      if (!strokes.current) {
        return false;
      }
      strokes.current->AddPoint(at.x(), at.y());
      FinishStroke(strokes);
      return true;
    case kUndo:
      Undo(layer);
      return true;
    case kClean:
      Clean(layer);
      return true;
    case kColour:
      strokes.colour = op.color;
      return false;
    default:
      return false;
  }
}

// A dropped stroke that was partly drawn leaves the image where it was.
void PaintWidget::BeginStroke(LayerId layer, const QPoint& at) {
  StrokeLayer& strokes = Layer(layer);
  if (strokes.current && strokes.currentShown) {
    MarkStale(strokes.current->Reach(page_size_));
  }
  strokes.current.reset();
  strokes.currentShown = false;
  if (strokes.mode == kPenMode) {
    strokes.current = std::make_unique<DrawUnitPen>(at.x(), at.y(), DrawingArea());
  } else if (strokes.mode == kEraserMode) {
    strokes.current = std::make_unique<DrawUnitErase>(at.x(), at.y(), DrawingArea());
  } else {
    return;
  }
  strokes.current->SetColor(strokes.colour);
}

// A press begins the stroke without rendering it; it shows at the next move or release. A press in
// the margin starts nothing.
void PaintWidget::PenDown(int x, int y) {
  UpdateCursor(x, y);
  const QPoint at(x, y);
  if (!DrawingArea().contains(at)) {
    return;
  }
  BeginStroke(LocalLayer(), at);
  Emit(Layer(LocalLayer()).mode == kEraserMode ? kEraserDown : kPenDown, at);
}

void PaintWidget::PenMove(int x, int y) {
  UpdateCursor(x, y);
  if (!ToolIsDrawing()) {
    return;
  }
  if (DrawingArea().contains(x, y)) {
    MoveTo(QPoint(x, y));
  }
  RenderStrokes(false);
}

void PaintWidget::MoveTo(const QPoint& at) {
  StrokeLayer& strokes = Layer(LocalLayer());
  if (strokes.current && strokes.current->AddPoint(at.x(), at.y())) {
    RenderStrokes(false);
    Emit(strokes.mode == kEraserMode ? kEraserMove : kPenMove, at);
  }
}

void PaintWidget::PenUp(int x, int y) {
  UpdateCursor(x, y);
  if (DrawingArea().contains(x, y)) {
    EndStroke(QPoint(x, y));
  }
  RenderStrokes(false);
}

void PaintWidget::EndStroke(const QPoint& at) {
  StrokeLayer& strokes = Layer(LocalLayer());
  if (!strokes.current) {
    RenderStrokes(false);
    return;
  }
  strokes.current->AddPoint(at.x(), at.y());
  FinishStroke(strokes);
  RenderStrokes(false);
  Emit(strokes.mode == kEraserMode ? kEraserUp : kPenUp, at);
}

// ApplyOne does not come here, so records received are not sent back.
void PaintWidget::Emit(int type, const QPoint& at) {
  if (!draw_op_callback_) {
    return;
  }
  DrawOpInfo op;
  op.type = type;
  op.x = static_cast<double>(at.x()) / (page_size_.width() - 2 * params_.marginX);
  op.y = static_cast<double>(at.y()) / (page_size_.height() - 2 * params_.marginY);
  draw_op_callback_(op);
}

// A stroke drawn piece by piece is drawn again whole from the strokes beneath it, so
// that the image shows it as a full render does.
void PaintWidget::FinishStroke(StrokeLayer& strokes) {
  // Needs a current unit. If part of it is in the image, its reach goes stale; if not, DrawLayer
  // can simply draw it on top as new.
  if (strokes.currentShown) {
    MarkStale(strokes.current->Reach(page_size_));
  }
  strokes.currentShown = false;
  strokes.pending.push_back(std::move(strokes.current));
}

void PaintWidget::Append(const StrokeLayer& strokes, std::unique_ptr<DrawUnit> unit) {
  const QRect reach = unit->Reach(page_size_);
  units_.push_back({strokes.unitFlag, reach, std::move(unit)});
}

// Units moved into the list undrawn leave the image stale where they reach.
void PaintWidget::FlushPending() {
  for (StrokeLayer* strokes : {&teacher_, &student_}) {
    for (auto& unit : strokes->pending) {
      Append(*strokes, std::move(unit));
      MarkStale(units_.back().reach);
    }
    strokes->pending.clear();
  }
}

void PaintWidget::Clean(LayerId layer) {
  FlushPending();
  const int owner = layer == kStudent ? kStudentUnit : (kStudentUnit | kTeacherUnit);
  const int hide = layer == kStudent ? kHiddenByStudent : kHiddenByTeacher;
  // Strokes hidden by the layer's previous clean go for good; the visible ones hide.
  std::vector<Entry> kept;
  kept.reserve(units_.size());
  for (Entry& entry : units_) {
    const bool owned = (entry.flags & owner) != 0;
    if (owned && (entry.flags & hide) != 0) {
      continue;
    }
    // A unit the other layer has hidden is left as it is: a student's unit at 5 stays 5 through
    // the teacher's clean, so the student's undo can still restore it.
    if (owned && IsVisible(entry.flags)) {
      entry.flags |= hide;
      MarkStale(entry.reach);
    }
    kept.push_back(std::move(entry));
  }
  units_.swap(kept);
}

void PaintWidget::Undo(LayerId layer) {
  FlushPending();
  const int own = layer == kStudent ? kStudentUnit : kTeacherUnit;
  const int hide = layer == kStudent ? kHiddenByStudent : kHiddenByTeacher;
  // Walks from the newest unit and stops at the first it can remove, restoring cleaned ones on the
  // way. For the student, flags 5, 5, 1 lose the last unit; the next undo finds 5, 5 and turns
  // both back to 1.
  for (auto it = units_.rbegin(); it != units_.rend(); ++it) {
    // The student's undo removes only a visible stroke; the teacher's one not hidden by her clean.
    const bool removable = (it->flags & own) != 0 &&
                           (layer == kStudent ? IsVisible(it->flags) : (it->flags & hide) == 0);
    if (removable) {
      MarkStale(it->reach);
      // A reverse iterator's base() is one place past its unit, so the next one's base() is the
      // unit itself. Erasing invalidates the iterator, hence the return.
      units_.erase(std::next(it).base());
      return;
    }
    const bool restorable = (it->flags & hide) != 0 && (layer == kTeacher || (it->flags & own));
    if (restorable) {
      it->flags &= ~hide;
      if (IsVisible(it->flags)) {
        MarkStale(it->reach);
      }
    }
  }
}

// Only what changed is drawn: new strokes on top, and where strokes went or came
// back, the strokes that reach there drawn again in order, erasers included.
void PaintWidget::RenderStrokes(bool full) {
  modified_ = true;
  // A hidden page holds no stroke image; its strokes are drawn when it is shown.
  if (!active_) {
    // Moved into the list, the pending units are marked stale, so a kept image gets them at the
    // next showing.
    FlushPending();
    return;
  }
  if (full || stroke_image_.size() != page_size_) {
    // The reaches may have been measured at another size, so they are taken again; the fully stale
    // image then goes through RedrawStale.
    MakeStrokeImage();
    Remeasure();
    stale_ = stroke_image_.rect();
  }
  if (stale_.isEmpty()) {
    DrawNewStrokes();
    if (!dirty_.isEmpty()) {
      update(dirty_);
    }
    return;
  }
  RedrawStale();
  update(dirty_);
}

// New strokes go on top, in the order of a full render's end.
void PaintWidget::DrawNewStrokes() {
  dirty_ = QRect();
  const bool none = !teacher_.current && !student_.current && teacher_.pending.empty() &&
                    student_.pending.empty();
  QPainter painter;
  if (none || !painter.begin(&stroke_image_)) {
    // If the image cannot be painted, the units still reach the list, marked stale for a later
    // render.
    FlushPending();
    return;
  }
  DrawLayer(teacher_, painter, false);
  DrawLayer(student_, painter, false);
}

// The stale area, widened to every unit not yet settled, is cleared and drawn again
// in the order of a full render, clipped to it.
void PaintWidget::RedrawStale() {
  // DrawLayer moves pending units into the list without marking them stale and counts a current
  // unit's segments as drawn. Without the widening, parts outside the clip would be missing with
  // nothing left to show it.
  QRect area = stale_;
  for (StrokeLayer* strokes : {&teacher_, &student_}) {
    for (const auto& unit : strokes->pending) {
      area = area.united(unit->Reach(page_size_));
    }
    if (strokes->current) {
      area = area.united(strokes->current->Reach(page_size_));
    }
  }
  area = area.intersected(stroke_image_.rect());
  stale_ = QRect();
  ClearArea(area);
  QPainter painter;
  if (!painter.begin(&stroke_image_)) {
    FlushPending();
    return;
  }
  if (area != stroke_image_.rect()) {
    painter.setClipRect(area);
  }
  const QSize size = stroke_image_.size();
  const EraseCover cover = CoverOf(area);
  for (size_t i = 0; i < units_.size(); ++i) {
    Entry& entry = units_[i];
    // Units go oldest first because an eraser affects what is already drawn; cover leaves out
    // those that later erasers wipe out.
    if (IsVisible(entry.flags) && cover.Shows(entry.reach, i)) {
      entry.unit->RenderWith(painter, size, false);
    }
  }
  DrawLayer(teacher_, painter, true);
  DrawLayer(student_, painter, true);
  // Replaces what DrawLayer gathered, because cleared pixels need repainting even where no stroke
  // was drawn.
  dirty_ = area;
}

// The layer's finished units move into the list as they are drawn; then its current
// unit is drawn, whole or only its segments not drawn yet.
void PaintWidget::DrawLayer(StrokeLayer& strokes, QPainter& painter, bool whole) {
  const QSize size = stroke_image_.size();
  for (auto& unit : strokes.pending) {
    unit->RenderWith(painter, size, false);
    dirty_ = dirty_.united(unit->DirtyRect());
    Append(strokes, std::move(unit));
  }
  strokes.pending.clear();
  if (strokes.current) {
    // A cleared area has lost the segments drawn earlier, so the unit must start over.
    if (whole) {
      strokes.current->ResetDrawn();
    }
    strokes.current->RenderWith(painter, size, true);
    strokes.currentShown = true;
    dirty_ = dirty_.united(strokes.current->DirtyRect());
  }
}

// The visible erasers that reach the area, newest first, until each tile has one
// that clears it.
EraseCover PaintWidget::CoverOf(const QRect& area) const {
  EraseCover cover(area, page_size_);
  // Counts down without the unsigned index wrapping inside the loop: 3 units give 2, 1, 0 and an
  // empty list gives none.
  for (size_t i = units_.size(); i-- > 0;) {
    const Entry& entry = units_[i];
    if (IsVisible(entry.flags) && entry.reach.intersects(area) &&
        entry.unit->UnitType() == DrawUnitErase::kType &&
        !cover.Add(static_cast<const DrawUnitErase&>(*entry.unit), i)) {
      break;
    }
  }
  return cover;
}

// Transparent as a new stroke image is, not the transparent black QPainter clears to.
void PaintWidget::ClearArea(const QRect& area) {
  // The area must lie inside the image, as rows are written directly. QRect's edges are inclusive,
  // so left 10 and right 14 fill five pixels in a row; an empty area fills none.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(stroke_image_.scanLine(y));
    std::fill(row + area.left(), row + area.right() + 1, 0x00ffffffu);
  }
}

void PaintWidget::Remeasure() {
  for (Entry& entry : units_) {
    entry.reach = entry.unit->Reach(page_size_);
  }
}

void PaintWidget::DrawVisibleUnits(QImage* image) {
  QPainter painter;
  if (image->isNull() || !painter.begin(image)) {
    return;
  }
  for (Entry& entry : units_) {
    if (IsVisible(entry.flags)) {
      entry.unit->RenderWith(painter, image->size(), false);
    }
  }
}

std::vector<int> PaintWidget::EntryFlags() const {
  std::vector<int> flags;
  for (const Entry& entry : units_) {
    flags.push_back(entry.flags);
  }
  return flags;
}

void PaintWidget::UpdateCursor(int x, int y) {
  const QSize size = cursor_image_.size();
  QPoint corner(x, y);
  // The eraser is centred on the pointer and the pen stands on its lower left corner: at (200,
  // 200) a 96 x 96 eraser goes to (152, 152) and a pen 32 high to (200, 168).
  if (Layer(LocalLayer()).mode == kEraserMode) {
    corner = QPoint(x - size.width() / 2, y - size.height() / 2);
  } else if (Layer(LocalLayer()).mode == kPenMode) {
    corner = QPoint(x, y - size.height());
  }
  if (corner == cursor_pos_) {
    return;
  }
  const QRect before(cursor_pos_, size);
  cursor_pos_ = corner;
  update(before.united(QRect(corner, size)));
}

void PaintWidget::HideCursor() {
  // The old place is marked for repainting before the position is lost; (-1, -1) is what
  // paintEvent takes as hidden.
  update(QRect(cursor_pos_, cursor_image_.size()));
  cursor_pos_ = QPoint(-1, -1);
}

bool PaintWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this || !params_.drawingEnabled) {
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        PenDown(mouse->pos().x(), mouse->pos().y());
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        PenUp(mouse->pos().x(), mouse->pos().y());
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The left button must be down alone: with a second button held the cursor moves but the
      // stroke gets no points.
      if (mouse->buttons() == Qt::LeftButton) {
        PenMove(mouse->pos().x(), mouse->pos().y());
      } else {
        UpdateCursor(mouse->pos().x(), mouse->pos().y());
      }
      return true;
    }
    case QEvent::Leave: {
      StrokeLayer& strokes = Layer(LocalLayer());
      // The stroke ends at its own last point, as a leave event carries no position.
      if (strokes.current) {
        const QPoint last = strokes.current->LastPoint();
        PenUp(last.x(), last.y());
      }
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void PaintWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!stroke_image_.isNull()) {
    painter.drawImage(0, 0, stroke_image_);
  }
  // The cursor is drawn over the strokes and not into stroke_image_, so a copy of that image does
  // not show it. A pen near the top edge has a negative y and is still drawn.
  if (!cursor_image_.isNull() && (cursor_pos_.x() >= 0 || cursor_pos_.y() >= 0)) {
    painter.drawImage(cursor_pos_, cursor_image_);
  }
}
