/*
 * Checks the helpers that build labels, buttons and title bars: which sides of a given size get
 * fixed, and which names, texts, cursors and layouts the widgets receive.
 */
#include "ui_kit/widget_factory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Only a size's positive sides are fixed: a zero width must leave the width to
// the layout, not collapse the widget.
TEST(WidgetFactoryTest, FixesOnlyThePositiveSidesOfTheSize) {
  struct Case {
    QSize size;
    QSize minimum;
    QSize maximum;
  };
  // Qt's default maximum for a widget side, meaning no limit.
  const int kFree = QWIDGETSIZE_MAX;
  // A fixed side has equal minimum and maximum: QSize(0, 23) fixes the height at 23 and leaves the
  // width between 0 and kFree. A side of 1 is already fixed. QSize() has both sides at -1, so it
  // fixes neither.
  const Case cases[] = {
      {QSize(80, 28), QSize(80, 28), QSize(80, 28)},
      {QSize(0, 23), QSize(0, 23), QSize(kFree, 23)},
      {QSize(1, 0), QSize(1, 0), QSize(1, kFree)},
      {QSize(), QSize(0, 0), QSize(kFree, kFree)},
  };
  QWidget parent;
  for (const Case& c : cases) {
    // The casts give the three results one common type, which the braced list needs.
    for (QWidget* widget : {static_cast<QWidget*>(MakeLabel("lb", &parent, c.size)),
                            static_cast<QWidget*>(MakeButton("btn", &parent, c.size)),
                            static_cast<QWidget*>(MakeToolButton("tool", &parent, c.size))}) {
      EXPECT_EQ(widget->minimumSize(), c.minimum) << widget->objectName().toStdString();
      EXPECT_EQ(widget->maximumSize(), c.maximum) << widget->objectName().toStdString();
      EXPECT_EQ(widget->parentWidget(), &parent);
    }
  }
}

TEST(WidgetFactoryTest, NamesTextsAndPointsAtButtons) {
  QWidget parent;
  QLabel* label = MakeLabel("lb_text_6", &parent, QSize(), "title");
  QPushButton* button = MakeButton("btn_16", &parent, QSize(68, 36), "ok");
  // Without a size argument the tool button still gets the hand cursor.
  QToolButton* tool = MakeToolButton("btn_save", &parent);
  EXPECT_EQ(label->objectName(), "lb_text_6");
  EXPECT_EQ(label->text(), "title");
  EXPECT_EQ(button->objectName(), "btn_16");
  EXPECT_EQ(button->text(), "ok");
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(tool->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
}

TEST(WidgetFactoryTest, TitleBarCarriesItsRow) {
  QWidget parent;
  const TitleBar title = MakeTitleBar(&parent, QSize(520, 40), QMargins(15, 0, 15, 0), 15);
  EXPECT_EQ(title.bar->objectName(), "wid_title");
  EXPECT_EQ(title.bar->size(), QSize(520, 40));
  // The row must be the bar's own layout, or widgets added to it would not be laid out in the bar.
  EXPECT_EQ(title.bar->layout(), title.row);
  EXPECT_EQ(title.row->contentsMargins(), QMargins(15, 0, 15, 0));
  EXPECT_EQ(title.row->spacing(), 15);
}

}  // namespace
