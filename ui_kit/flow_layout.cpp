/*
 * Places items row by row in list order, each at its size hint. PlaceItems does all the
 * arithmetic: heightForWidth runs it dry and setGeometry runs it for real, so the height asked for
 * matches the rows then laid out. The gap between items is the layout's own value if it is not
 * negative, else the parent's, else the one the item's widget style gives.
 */
#include "ui_kit/flow_layout.h"

#include <QWidget>
#include <QWidgetItem>

FlowLayout::FlowLayout(int margin, int horizontal_spacing, int vertical_spacing)
    : horizontal_spacing_(horizontal_spacing), vertical_spacing_(vertical_spacing) {
  setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(QWidget* parent, int margin, int horizontal_spacing, int vertical_spacing)
    : QLayout(parent),
      horizontal_spacing_(horizontal_spacing),
      vertical_spacing_(vertical_spacing) {
  setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::InsertWidget(int index, QWidget* widget, Qt::Alignment alignment) {
  if (widget == nullptr) {
    return;
  }
  // Gives the widget the parent widget of this layout; the layout must do this itself for widgets
  // it adds.
  addChildWidget(widget);
  auto* item = new QWidgetItem(widget);
  item->setAlignment(alignment);
  // An index past the end also appends, so the insert below is in range.
  if (index < 0 || index > items_.size()) {
    items_.append(item);
  } else {
    items_.insert(index, item);
  }
  invalidate();
}

int FlowLayout::HorizontalSpacing() const {
  return horizontal_spacing_ >= 0 ? horizontal_spacing_
                                  : SpacingFromParent(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::VerticalSpacing() const {
  return vertical_spacing_ >= 0 ? vertical_spacing_
                                : SpacingFromParent(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::SpacingFromParent(QStyle::PixelMetric metric) const {
  QObject* owner = parent();
  if (owner == nullptr) {
    // -1 makes ItemSpacing ask the style of the item's widget.
    return -1;
  }
  if (owner->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(owner);
    return widget->style()->pixelMetric(metric, nullptr, widget);
  }
  // A layout's parent is either a widget or another layout, which makes this cast valid.
  return static_cast<QLayout*>(owner)->spacing();
}

int FlowLayout::ItemSpacing(QLayoutItem* item, Qt::Orientation orientation) const {
  int spacing = orientation == Qt::Horizontal ? HorizontalSpacing() : VerticalSpacing();
  if (spacing == -1 && item->widget() != nullptr) {
    spacing = item->widget()->style()->layoutSpacing(QSizePolicy::PushButton,
                                                     QSizePolicy::PushButton, orientation);
  }
  return spacing;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return items_.size(); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

// The item passes to the caller, who must delete it; the destructor only deletes what is still in
// the list.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) {
    return nullptr;
  }
  // The items after it move up, as they do when a widget of the layout is deleted.
  invalidate();
  return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return Qt::Orientations(); }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return PlaceItems(QRect(0, 0, width, 0), true); }

// Wide and high enough for the largest single item plus margins; the height of the wrapped rows
// comes from heightForWidth.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_) {
    size = size.expandedTo(item->minimumSize());
  }
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  PlaceItems(rect, false);
}

int FlowLayout::PlaceItems(const QRect& rect, bool dry_run) const {
  const QMargins margins = contentsMargins();
  const QRect area =
      rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
  int x = area.x();
  int y = area.y();
  int line_height = 0;
  for (QLayoutItem* item : items_) {
    const int space_x = ItemSpacing(item, Qt::Horizontal);
    const int space_y = ItemSpacing(item, Qt::Vertical);
    const QSize hint = item->sizeHint();
    int next_x = x + hint.width() + space_x;
    // next_x includes the gap after the item, which does not count at the row's end. In an area
    // 100 wide, items of 40 with gaps of 10 end at 40 and 90; the third would end at 140, past
    // right() of 99, and wraps. The height test keeps the first item of a row there even if it is
    // too wide, instead of leaving an empty row above it.
    if (next_x - space_x > area.right() && line_height > 0) {
      x = area.x();
      y = y + line_height + space_y;
      next_x = x + hint.width() + space_x;
      line_height = 0;
    }
    if (!dry_run) {
      item->setGeometry(QRect(QPoint(x, y), hint));
    }
    x = next_x;
    line_height = qMax(line_height, hint.height());
  }
  // y already includes the top margin, so only the bottom one is added. Taking off rect.y() turns
  // the position into a height.
  return y + line_height - rect.y() + margins.bottom();
}
