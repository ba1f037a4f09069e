/*
 * A layout whose height depends on its width: a narrower one needs more rows. It owns its items,
 * and both spacings can be left to the surroundings by passing a negative value.
 */
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Lays its items out left to right and wraps them into further rows.
class FlowLayout : public QLayout {
public:
  explicit FlowLayout(int margin = -1, int horizontal_spacing = -1, int vertical_spacing = -1);
  FlowLayout(QWidget* parent, int margin = -1, int horizontal_spacing = -1,
             int vertical_spacing = -1);
  ~FlowLayout() override;

  // A negative index appends; a null widget changes nothing.
  void InsertWidget(int index, QWidget* widget, Qt::Alignment alignment = Qt::Alignment());

  // A negative value hands the choice back to the parent or the style.
  void SetHorizontalSpacing(int spacing) { horizontal_spacing_ = spacing; }
  void SetVerticalSpacing(int spacing) { vertical_spacing_ = spacing; }
  int HorizontalSpacing() const;
  int VerticalSpacing() const;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Returns the height the rows take, margins included; with dry_run no item is moved.
  int PlaceItems(const QRect& rect, bool dry_run) const;
  int SpacingFromParent(QStyle::PixelMetric metric) const;
  int ItemSpacing(QLayoutItem* item, Qt::Orientation orientation) const;

  // Owned, in the order they are placed.
  QList<QLayoutItem*> items_;
  // Stored as given, so a negative value is resolved afresh at each layout pass.
  int horizontal_spacing_;
  int vertical_spacing_;
};
