/*
 * Tests the panel for applying for a trial course, from the status request through the application
 * to its closing. Asking for the status leaves the panel as it is; the reply picks the page and
 * shows it. Replies take effect after events are pumped, so PumpHomepage follows each answer. The
 * fixture logs each show and hide of its panel in one list, and the tests compare that list with
 * the expected sequence.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "tests/support/shown_windows.h"
#include "homepage/ui/apply_trial_course_form_ex.h"
#include "tests/homepage/homepage_test_support.h"
#include "tests/support/request_recorder.h"

namespace {

ApiResult StatusReply(const Json::Value& status) {
  Json::Value data(Json::objectValue);
  // A null status leaves the member out altogether, which is how the "no status" case is made.
  if (!status.isNull()) {
    data["status"] = status;
  }
  return RequestRecorder::Success(data);
}

// The holder is declared before the panel, its child, so the panel is destroyed first; the other
// way round the holder would delete a member object.
class TrialPanelTest : public ::testing::Test {
protected:
  TrialPanelTest() : panel_(256, 320, &holder_) {
    // A child widget counts as visible only while its parent is. The panel is then hidden before
    // the callback is set, so the log starts empty.
    holder_.show();
    panel_.hide();
    panel_.SetResultCallback([this](bool shown) { shown_.push_back(shown); });
  }

  QWidget holder_;
  ApplyTrialCourseFormEx panel_;
  RequestRecorder recorder_;
  std::vector<bool> shown_;
};

TEST_F(TrialPanelTest, OpensOnThePageTheStatusGives) {
  struct Case {
    const char* name;
    Json::Value status;
    int page;
  };
  const Case cases[] = {
      {"applying", "applying", ApplyTrialCourseFormEx::kSubmittedPage},
      {"passed", "passed", ApplyTrialCourseFormEx::kApplyPage},
      {"no status", Json::Value(), ApplyTrialCourseFormEx::kApplyPage},
      {"not a text", 1, ApplyTrialCourseFormEx::kApplyPage},
  };
  for (const Case& c : cases) {
    panel_.CheckApplyStatus();
    const ApiRequest request = recorder_.Last().request;
    EXPECT_EQ(request.method, ApiRequest::Method::kGet);
    EXPECT_EQ(request.path, "/trial-course/application/status");
    recorder_.AnswerLast(StatusReply(c.status));
    PumpHomepage();
    EXPECT_EQ(panel_.CurrentPage(), c.page) << c.name;
    EXPECT_TRUE(panel_.isVisible()) << c.name;
    panel_.close();
  }
  // Four rounds of one opening and one close each; "applying" alone leads to the submitted page.
  EXPECT_EQ(shown_, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(TrialPanelTest, AFailedStatusLeavesTheHiddenPanelHidden) {
  panel_.CheckApplyStatus();
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  PumpHomepage();
  EXPECT_FALSE(panel_.isVisible());
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(panel_.CurrentPage(), ApplyTrialCourseFormEx::kSubmittedPage);
}

TEST_F(TrialPanelTest, ApplyingShowsTheSubmittedPageAndAFailureCloses) {
  panel_.CheckApplyStatus();
  recorder_.AnswerLast(StatusReply("none"));
  PumpHomepage();
  ASSERT_TRUE(panel_.isVisible());
  panel_.ApplyButton()->click();
  panel_.ApplyButton()->click();
  // One status request plus two clicks makes three, so the applications have indexes 1 and 2.
  ASSERT_EQ(recorder_.Count(), 3u) << "each click sends an application";
  EXPECT_EQ(recorder_.Last().request.method, ApiRequest::Method::kPost);
  EXPECT_EQ(recorder_.Last().request.path, "/trial-course/application");
  recorder_.Answer(1, RequestRecorder::Success(Json::Value()));
  PumpHomepage();
  EXPECT_EQ(panel_.CurrentPage(), ApplyTrialCourseFormEx::kSubmittedPage);
  EXPECT_TRUE(panel_.isVisible());
  // The second application fails after the first succeeded, and that still closes the panel.
  recorder_.Answer(2, RequestRecorder::Failure(500));
  PumpHomepage();
  EXPECT_FALSE(panel_.isVisible());
  EXPECT_EQ(shown_, (std::vector<bool>{true, false}));
}

TEST_F(TrialPanelTest, CloseButtonsHideThePanelAndShowingAgainCallsBack) {
  panel_.show();
  panel_.LaterButton()->click();
  EXPECT_FALSE(panel_.isVisible());
  panel_.show();
  panel_.OkButton()->click();
  EXPECT_FALSE(panel_.isVisible());
  EXPECT_EQ(shown_, (std::vector<bool>{true, false, true, false}));

  // This panel has no result callback, so showing and closing it must cope with an empty one.
  ApplyTrialCourseFormEx bare(&holder_);
  bare.show();
  bare.close();
  EXPECT_FALSE(bare.isVisible());
}

// The panel is destroyed at the end of the inner block while its status request is still
// unanswered. The late reply must not open a window or send anything more.
TEST_F(TrialPanelTest, AnAnswerAfterThePanelIsGoneIsDropped) {
  {
    ApplyTrialCourseFormEx gone(&holder_);
    gone.CheckApplyStatus();
  }
  const std::set<QWidget*> shown = ShownWindows();
  recorder_.AnswerLast(StatusReply("applying"));
  PumpHomepage();
  EXPECT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(ShownWindows(), shown);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
