/*
 * Checks three notice boxes: the one that states a lesson's terms, a general box with one button
 * and a replaceable action, and the box that walks through the steps after class. The first two
 * are driven by direct calls and clicks. The third depends on time, so a fixture gives it two
 * hand-driven timers, and its state is read as a short string with one character for each step.
 * Visibility is checked throughout, so boxes with a parent need that parent to be shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

#include "foundation/literal_text.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/class_function_box.h"
#include "lesson/window/ui/mission_box.h"
#include "tests/support/test_delay_timer.h"
#include "ui_kit/rotating_flower.h"

namespace {

// What the box must look like after one kind of mission is shown; frame is the object name
// expected on the frame widget.
struct MissionCase {
  int kind;
  const char* terms_key;
  bool price_shown;
  bool quiet_shown;
  int height;
  const char* frame;
};

TEST(MissionBoxTest, EachKindSetsItsTermsLabelsSizeAndFrame) {
  const MissionCase cases[] = {
      {MissionInfo::kPaid, "class_begins_price_course", true, true, 408, "fr_class_mission"},
      {MissionInfo::kQuietClassroom, "class_begins_keep_classroom_quiet", false, false, 388,
       "fr_class_mission_2"},
      {MissionInfo::kFreeTrial, "class_begins_course_free_trial", false, true, 408,
       "fr_class_mission"},
  };
  QWidget window;
  window.resize(1034, 612);
  // A child widget counts as visible only while its parents are, so the window must be shown
  // first.
  window.show();
  MissionBox box(&window);
  // One box serves all the kinds in turn, so each must also undo what the previous one set: the
  // quiet label, hidden by the second kind, has to return for the third.
  for (const MissionCase& c : cases) {
    SCOPED_TRACE(c.kind);
    box.ShowMission({1.5, c.kind});
    EXPECT_TRUE(box.isVisible());
    // Guards the comparison below, which would also hold if the key had no text and both sides
    // were empty.
    EXPECT_FALSE(box.TermsLabel()->text().isEmpty());
    EXPECT_EQ(box.TermsLabel()->text(), GetLiteralText(c.terms_key));
    EXPECT_EQ(box.PriceLabel()->isVisible(), c.price_shown);
    EXPECT_EQ(box.QuietLabel()->isVisible(), c.quiet_shown);
    EXPECT_EQ(box.size(), QSize(458, c.height));
    EXPECT_EQ(box.Frame()->objectName(), c.frame);
  }
  box.ShowMission({1.5, MissionInfo::kPaid});
  // The price has two decimals here, so 1.5 reads 1.50.
  EXPECT_EQ(box.PriceLabel()->text(), "1.50" + GetLiteralText("yuan_minute"));

  // An unknown kind keeps what the last one set and still shows the box.
  box.OkButton()->click();
  EXPECT_FALSE(box.isVisible());
  box.ShowMission({3.0, 7});
  EXPECT_TRUE(box.isVisible());
  // The 3.0 passed with the unknown kind is not shown either; the earlier price stays.
  EXPECT_EQ(box.PriceLabel()->text(), "1.50" + GetLiteralText("yuan_minute"));
  EXPECT_EQ(box.size(), QSize(458, 408));
}

TEST(ClassFunctionBoxTest, TheButtonRunsOnlyTheLastActionOnceAndCloses) {
  // Allocated with new because WA_DeleteOnClose makes the box delete itself; the QPointer turns
  // null when that happens.
  auto* box = new ClassFunctionBox;
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ClassFunctionBox> alive(box);
  EXPECT_EQ(box->size(), QSize(409, 190));
  EXPECT_EQ(box->ActionButton()->size(), QSize(160, 61));
  box->SetTipText(GetLiteralTextW("network_connection_stable_check_network"));
  box->SetButtonText(u"结束");
  EXPECT_EQ(box->ActionButton()->text(), QStringLiteral("结束"));
  int first = 0;
  int second = 0;
  box->ShowAt(QPoint(100, 80), [&first] { ++first; });
  // Showing the box again moves it and replaces the action, so the first one must never run.
  box->ShowAt(QPoint(120, 90), [&second] { ++second; });
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->pos(), QPoint(120, 90));
  box->ActionButton()->click();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Closing only schedules the deletion, so it has to be flushed before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST(ClassFunctionBoxTest, WithoutAnActionTheButtonOnlyCloses) {
  ClassFunctionBox box;
  box.ShowAt(QPoint(10, 10), nullptr);
  box.SlotBtnClicked();
  EXPECT_FALSE(box.isVisible());
}

// The after-class box on test timers that share one clock.
struct AfterClassFixture {
  AfterClassFixture() {
    auto step = std::make_unique<TestDelayTimer>();
    auto tick = std::make_unique<TestDelayTimer>();
    // The plain pointers are taken before the timers are moved into the box, which owns them from
    // then on.
    step_timer = step.get();
    tick_timer = tick.get();
    box = std::make_unique<AfterClassBox>(&window, std::move(step), std::move(tick));
    window.show();
  }
  // Moves both timers in slices of 100 ms so that their events interleave as they would in real
  // time; ms is rounded up to a full slice.
  void Advance(int ms) {
    for (int passed = 0; passed < ms; passed += 100) {
      tick_timer->Advance(100);
      step_timer->Advance(100);
    }
  }
  // Which steps show their check mark and which their running spinner.
  std::string Steps() const {
    // Gives 'v' for a check mark, '*' for a spinner that is both visible and running, and '.' for
    // neither, so "v*." means the second step is under way.
    std::string shown;
    for (int step = 0; step < AfterClassBox::kSteps; ++step) {
      const bool spinning = box->Spinner(step)->isVisible() && box->Spinner(step)->IsRunning();
      shown += box->CheckMark(step)->isVisible() ? 'v' : (spinning ? '*' : '.');
    }
    return shown;
  }

  // Declared before box, so it is destroyed after it; in the other order the window would delete
  // its child box before the unique_ptr did.
  QWidget window;
  TestDelayTimer* step_timer = nullptr;
  TestDelayTimer* tick_timer = nullptr;
  std::unique_ptr<AfterClassBox> box;
};

TEST(AfterClassBoxTest, TwoTimedStepsThenTheThirdWaitsForTheOwner) {
  AfterClassFixture f;
  EXPECT_EQ(f.box->size(), QSize(458, 438));
  QSignalSpy closes(f.box.get(), &AfterClassBox::SignalClose);
  f.box->ShowCourseOver(false);
  EXPECT_TRUE(f.box->isVisible());
  EXPECT_EQ(f.box->BottomLabel()->text(), GetLiteralText("other_party_finished_current_course"));
  EXPECT_FALSE(f.box->OkButton()->isEnabled());
  EXPECT_EQ(f.Steps(), "*..");
  // The first step lasts 2000 ms: at 1900 nothing has changed, and the next 100 complete it.
  f.Advance(1900);
  EXPECT_EQ(f.Steps(), "*..");
  f.Advance(100);
  EXPECT_EQ(f.Steps(), "v*.");
  f.Advance(2000);
  EXPECT_EQ(f.Steps(), "vv*");
  // Never told the uploads are done: the third step keeps turning.
  f.Advance(10000);
  EXPECT_EQ(f.Steps(), "vv*");
  EXPECT_FALSE(f.box->OkButton()->isEnabled());
  // The report alone does not end the third step; the test gives it another 1000 ms before
  // expecting the check mark.
  f.box->SetUploadFinished(true);
  f.Advance(1000);
  EXPECT_EQ(f.Steps(), "vvv");
  EXPECT_TRUE(f.box->OkButton()->isEnabled());
  f.box->OkButton()->click();
  EXPECT_EQ(closes.count(), 1);
}

TEST(AfterClassBoxTest, FinishedBeforeTheStartStillRunsTheTimedStepsFirst) {
  AfterClassFixture f;
  f.box->SetUploadFinished(true);
  f.box->ShowCourseOver(true);
  EXPECT_EQ(f.box->BottomLabel()->text(), GetLiteralText("current_course_over_click_ok"));
  // The whole run takes 2000 + 2000 + 1000 = 5000 ms even when the uploads are already done, so
  // 4900 is just too early.
  f.Advance(4900);
  EXPECT_FALSE(f.box->OkButton()->isEnabled());
  f.Advance(100);
  EXPECT_EQ(f.Steps(), "vvv");
  EXPECT_TRUE(f.box->OkButton()->isEnabled());
}

}  // namespace
