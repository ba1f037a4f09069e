/*
 * Exercises the widget that lists network lines and switches between them. A test hands it a list
 * directly, presses or hovers the overlay over a line, and answers the confirmation pop-up; the
 * recorder catches the request that a confirmed pick sends and returns the service's answer. The
 * tests compare two states that can differ for a while: the checked button, which follows the
 * service, and the current index, which moves as soon as a pick is confirmed.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <json/value.h>

#include "foundation/literal_text.h"
#include "settings/ui/channel_line_widget.h"
#include "tests/settings_pages/settings_pop_ups.h"
#include "tests/support/request_recorder.h"

namespace {

ChannelLineInfo Line(const char* channel, bool status, bool recommend, int score = 90) {
  return ChannelLineInfo{u"线路", channel, status, recommend, score};
}

class ChannelLineWidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The widget reports its height through this callback, and each report is kept so that a test
    // can check the growth step by step.
    widget_ = std::make_unique<ChannelLineWidget>([this](int h) { heights_.push_back(h); },
                                                  nullptr);
  }
  void TearDown() override { CloseSettingsPopUps(); }

  void Press(int position) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The mouse event goes to the overlay of the line and not to its button; at() fails the test
    // if the list built no such line.
    QCoreApplication::sendEvent(widget_->Overlays().at(position), &press);
  }
  void Hover(int position, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(widget_->Overlays().at(position), &event);
  }
  QString ButtonName(int position) const {
    return widget_->Buttons()->button(position)->objectName();
  }
  // Answers the pop-up that the press opened: confirm or cancel.
  void AnswerPopUp(bool confirm) {
    const std::vector<ConfirmationPopUpForm*> open = OpenSettingsPopUps();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->TitleLabel()->text(), GetLiteralText("switch_network"));
    // The right button confirms and the left one cancels.
    confirm ? open[0]->SlotBtnRightClicked() : open[0]->SlotBtnLeftClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Members are destroyed in reverse order, so the widget goes first, while the list its callback
  // writes to and the recorder still exist.
  RequestRecorder recorder_;
  std::vector<int> heights_;
  std::unique_ptr<ChannelLineWidget> widget_;
};

}  // namespace

TEST_F(ChannelLineWidgetTest, SevenLinesGrowThreeRowsAndCheckTheLineInUse) {
  std::vector<ChannelLineInfo> lines;
  for (int i = 0; i < 7; ++i) {
    lines.push_back(Line("c", i == 4, i == 1, 60 + i));
  }
  widget_->SlotGetChannelList(0, u"", lines);
  // Three lines share a row of 70, and the height is reported after each line: index i gives (i /
  // 3 + 1) * 70, so the seventh line, index 6, reaches 210.
  EXPECT_EQ(heights_, (std::vector<int>{70, 70, 70, 140, 140, 140, 210}));
  EXPECT_EQ(widget_->Buttons()->checkedId(), 4);
  EXPECT_EQ(widget_->CurrentIndex(), 4);
  // Scores start at 60, so the label at index 2 must show 62. The second check makes sure the
  // number really got into the text.
  const QList<QLabel*> scores = widget_->findChildren<QLabel*>("lb_text_306");
  ASSERT_EQ(scores.size(), 7);
  EXPECT_EQ(scores[2]->text(), GetLiteralText("stable_value").arg(62));
  EXPECT_TRUE(scores[2]->text().contains("62"));
}

// Without a line in use the recommended ones stand in; the last one wins.
TEST_F(ChannelLineWidgetTest, LineShownInUseByList) {
  struct Case {
    const char* name;
    std::vector<ChannelLineInfo> lines;
    int checked;
    int current;
  };
  // A line in use beats a recommended one, and of two recommended lines the later is taken. With
  // neither, no button is checked (-1) but the current index stays 0.
  const Case cases[] = {
      {"recommended", {Line("a", false, false), Line("b", false, true)}, 1, 1},
      {"two recommended", {Line("a", false, true), Line("b", false, true), Line("c", false, false)}, 1, 1},
      {"in use wins", {Line("a", true, false), Line("b", false, true)}, 0, 0},
      {"none", {Line("a", false, false), Line("b", false, false)}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called by hand to replace the widget, so that each case starts without the lines of the one
    // before.
    SetUp();
    widget_->SlotGetChannelList(0, u"", c.lines);
    EXPECT_EQ(widget_->Buttons()->checkedId(), c.checked);
    EXPECT_EQ(widget_->CurrentIndex(), c.current);
  }
}

TEST_F(ChannelLineWidgetTest, FailedOrEmptyListBuildsNoItems) {
  // The line that comes with code 500 must be ignored; the empty list with code 0 gives the same
  // outcome.
  widget_->SlotGetChannelList(500, u"线路列表获取失败", {Line("a", true, false)});
  widget_->SlotGetChannelList(0, u"", {});
  EXPECT_TRUE(widget_->Overlays().empty());
  EXPECT_TRUE(heights_.empty());
}

TEST_F(ChannelLineWidgetTest, HoverChangesOnlyOtherLines) {
  widget_->SlotGetChannelList(0, u"", {Line("a", true, false), Line("b", false, false)});
  Hover(0, QEvent::Enter);
  // The line in use keeps its look under the mouse, while the other line changes on enter and
  // changes back on leave.
  EXPECT_EQ(ButtonName(0), "rbtn_1");
  Hover(1, QEvent::Enter);
  EXPECT_EQ(ButtonName(1), "rbtn_2");
  Hover(1, QEvent::Leave);
  EXPECT_EQ(ButtonName(1), "rbtn_1");
}

TEST_F(ChannelLineWidgetTest, CancelledPickSendsNothing) {
  widget_->SlotGetChannelList(0, u"", {Line("a", true, false), Line("b", false, false)});
  Press(1);
  AnswerPopUp(false);
  EXPECT_EQ(recorder_.Count(), 0u);
  EXPECT_EQ(widget_->CurrentIndex(), 0);
  EXPECT_EQ(widget_->Buttons()->checkedId(), 0);
}

// recommend is "true" only for the line already shown in use.
TEST_F(ChannelLineWidgetTest, ConfirmedSwitchChecksThePickedLineOnlyWhenTheServiceAgrees) {
  widget_->SlotGetChannelList(0, u"", {Line("a", true, false), Line("b", false, false)});
  struct Case {
    int pick;
    int code;
    const char* recommend;
    int checked;
  };
  const Case cases[] = {{1, 500, "false", 0}, {1, 0, "false", 1}, {1, 0, "true", 1}, {0, 0, "false", 0}};
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pick " << c.pick << " code " << c.code);
    Press(c.pick);
    AnswerPopUp(true);
    ASSERT_EQ(recorder_.Count(), sent + 1);
    EXPECT_EQ(recorder_.At(sent).request.params,
              (ApiParams{{"channel", c.pick == 0 ? "a" : "b"}, {"recommend", c.recommend}}));
    // The index has already moved although the service has not answered; after a failure it must
    // return to the checked line, as the check after the answer shows.
    EXPECT_EQ(widget_->CurrentIndex(), c.pick);
    // Answers the request just checked and moves sent to the position the next case's request will
    // take.
    recorder_.Answer(sent++, c.code == 0 ? RequestRecorder::Success(Json::Value())
                                         : RequestRecorder::Failure(c.code));
    EXPECT_EQ(widget_->Buttons()->checkedId(), c.checked);
    EXPECT_EQ(widget_->CurrentIndex(), c.checked);
    const std::vector<ConfirmationPopUpForm*> outcome = OpenSettingsPopUps();
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]->ContentLabel()->text(),
              c.code == 0 ? GetLiteralText("switch_success") : QString("failed"));
    EXPECT_FALSE(outcome[0]->LeftButton()->isVisible());
    CloseSettingsPopUps();
  }
}

TEST_F(ChannelLineWidgetTest, ConfirmAfterTheWidgetIsGoneDoesNothing) {
  widget_->SlotGetChannelList(0, u"", {Line("a", true, false), Line("b", false, false)});
  Press(1);
  // The pop-up outlives the widget that opened it, so confirming it must neither reach the deleted
  // widget nor send a request.
  widget_.reset();
  AnswerPopUp(true);
  EXPECT_EQ(recorder_.Count(), 0u);
}
