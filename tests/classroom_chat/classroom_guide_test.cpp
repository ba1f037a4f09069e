/*
 * Tests two classroom pop-ups by sending mouse events straight to their widgets: a guide that
 * covers a window and turns its pages on clicks, and a tips box that exists once at a time and is
 * dragged by its top strip. Widgets expected to go away by themselves are held in a QPointer.
 * FlushDeletes runs before such a pointer is checked, so a deletion that was merely scheduled has
 * taken place by then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <vector>

#include "classroom/ui/guide/classroom_msg_tips.h"
#include "classroom/ui/guide/introductory_page.h"
#include "foundation/literal_text.h"
#include "tests/support/flush_deletes.h"

namespace {

// Sends one single event, so a full click takes a press and a release call. button is the one that
// changed and held the ones that are down, which is why a move passes NoButton and names the
// dragging button in held. Delivery is synchronous, so the caller can check right after.
void Click(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& at,
           Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Counts the presses that get through to it.
class PressCountingWindow : public QWidget {
public:
  int presses = 0;

protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(IntroductoryPageTest, LeftClicksStepThroughThePagesAndTheLastRemovesTheGuide) {
  PressCountingWindow window;
  window.resize(1280, 720);
  window.show();
  QPointer<IntroductoryPage> guide = IntroductoryPage::ShowClassroomGuide(&window);
  EXPECT_EQ(guide->size(), window.size());
  EXPECT_EQ(guide->PageWidget()->size(), window.size());
  // Each row is an event and the state expected after it. Neither a left press nor a right release
  // turns the page; the two left releases go from 0 to 1 to 2. Page numbers count from 0, the
  // object names from 1.
  const struct {
    QEvent::Type type;
    Qt::MouseButton button;
    int page;
    const char* name;
  } steps[] = {
      {QEvent::MouseButtonPress, Qt::LeftButton, 0, "wid_introductory_page_1"},
      {QEvent::MouseButtonRelease, Qt::RightButton, 0, "wid_introductory_page_1"},
      {QEvent::MouseButtonRelease, Qt::LeftButton, 1, "wid_introductory_page_2"},
      {QEvent::MouseButtonRelease, Qt::LeftButton, 2, "wid_introductory_page_3"},
  };
  for (const auto& step : steps) {
    Click(guide, step.type, step.button, QPoint(100, 100));
    FlushDeletes();
    ASSERT_FALSE(guide.isNull());
    EXPECT_EQ(guide->CurrentPage(), step.page);
    EXPECT_EQ(guide->PageWidget()->objectName(), QString(step.name));
  }
  // The guide stands on its last page, 2, so one more left release has nothing to turn to and
  // removes it.
  Click(guide, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(100, 100));
  FlushDeletes();
  EXPECT_TRUE(guide.isNull());
  // Qt hands a mouse event that a widget ignores on to its parent. Zero shows that the guide kept
  // the press from the table to itself.
  EXPECT_EQ(window.presses, 0);
}

TEST(IntroductoryPageTest, SetPagesReplacesTheListAndAnEmptyGuideGoesAtOnce) {
  QWidget window;
  auto* guide = new IntroductoryPage(&window);
  guide->AddPage("a");
  // Had the list been appended to, the guide would start at "a" and not at "b".
  guide->SetPages({"b", "c"});
  guide->Start();
  EXPECT_EQ(guide->PageWidget()->objectName(), QStringLiteral("b"));
  QPointer<IntroductoryPage> empty = new IntroductoryPage(&window);
  empty->Start();
  FlushDeletes();
  EXPECT_TRUE(empty.isNull());
}

TEST(ClassroomMsgTipsTest, ShowsTheTextTableAndKeepsOneBoxAtATime) {
  QPointer<ClassroomMsgTips> box = ClassroomMsgTips::ShowTips();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->size(), QSize(360, 311));
  EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(box->TitleLabel()->text(), QStringLiteral("提示"));
  EXPECT_EQ(box->ContentLabel(0)->text(), GetLiteralText("classroom_vedio_vesion_support"));
  EXPECT_EQ(box->ContentLabel(1)->text(), GetLiteralText("vedio_error_reasons"));
  EXPECT_TRUE(box->ContentLabel(2)->text().contains(QStringLiteral("允许发言")));
  EXPECT_EQ(box->OkButton()->text(), GetLiteralText("ok"));
  EXPECT_FALSE(GetLiteralText("classroom_vedio_vesion_support").isEmpty());

  // The second call must return the box already open, not stack another on top.
  EXPECT_EQ(ClassroomMsgTips::ShowTips(), box.data());
  box->OkButton()->click();
  FlushDeletes();
  EXPECT_TRUE(box.isNull());
  // Once the box is deleted the lookup must give null, not the old address, or the next ShowTips
  // could not open a new box.
  EXPECT_EQ(ClassroomMsgTips::OpenTips(), nullptr);
  QPointer<ClassroomMsgTips> next = ClassroomMsgTips::ShowTips();
  ASSERT_NE(next, nullptr);
  next->close();
  FlushDeletes();
}

TEST(ClassroomMsgTipsTest, DragsOnlyByTheTitle) {
  // The limit itself still belongs to the grab zone: a press at grab_limit drags, one pixel lower
  // does not.
  const int grab_limit = ClassroomMsgTips::kTitleHeight + ClassroomMsgTips::kTitleGrabMargin;
  const struct {
    const char* name;
    int press_y;
    Qt::MouseButton button;
    bool drags;
  } cases[] = {
      {"title", 10, Qt::LeftButton, true},
      {"just below the title", grab_limit, Qt::LeftButton, true},
      {"body", grab_limit + 1, Qt::LeftButton, false},
      {"right button", 10, Qt::RightButton, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = new ClassroomMsgTips;
    box->move(300, 200);
    box->show();
    const QPoint press(20, c.press_y);
    Click(box, QEvent::MouseButtonPress, c.button, press, c.button);
    EXPECT_EQ(box->IsDragging(), c.drags);
    // From a press at (20, 10) the pointer goes to (80, 50). That offset of (60, 40) takes a
    // dragged box from (300, 200) to (360, 240).
    const QPoint away = press + QPoint(60, 40);
    Click(box, QEvent::MouseMove, Qt::NoButton, away, c.button);
    EXPECT_EQ(box->pos(), c.drags ? QPoint(360, 240) : QPoint(300, 200));
    Click(box, QEvent::MouseButtonRelease, c.button, away);
    // The release must end a drag, and in the cases that never began one it must not start it.
    EXPECT_FALSE(box->IsDragging());
    box->close();
    FlushDeletes();
  }
}

}  // namespace
