/*
 * Checks the teacher detail page by recording its requests and answering them in whatever order a
 * test needs. Reload sends one request for the teacher's details and one for the first page of
 * appraisals; the fixture finds them by path and answers with JSON built here. The tests then read
 * labels, lists and scroll bars, with scrolling to the end of the appraisal list standing for the
 * user asking for more. A last test covers HomepageEntrance, which decides when the page reloads.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>

#include <json/reader.h>

#include "homepage/ui/homepage_entrance.h"
#include "homepage/ui/tea_detail_form.h"
#include "homepage/ui/teach_show_item.h"
#include "service/current_user_info.h"
#include "tests/my_student/student_fixture.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/windowed_row_list.h"

namespace {

Json::Value PageJson(const std::string& text) {
  Json::Value value;
  // A non-fatal check, since a function that returns a value can't use ASSERT; the broken text is
  // printed with the failure.
  EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
  return value;
}

// Feeds the header test, which expects derived values: a score of 4.5 becomes 90 stars, 20 per
// point, and the grade is shown as its school stage. One picture and one video make two entries in
// the show list.
const char kDetail[] = R"({
  "name": "王老师", "averScore": 4.5, "description": "十年教龄", "gender": "1",
  "preferGrades": ["初二"], "preferSubjects": ["数学"], "studentNum": 36,
  "provinceName": "浙江", "priceOnline": 2.5, "totalTeach": 1200,
  "teachingExperience": {"teachAge": 10, "successCases": [
    {"title": "中考提分", "detail": "一\n二", "date": "2023年6月"},
    {"title": "竞赛获奖", "detail": "省一等奖", "date": "2022年"}]},
  "teachingResultPics": ["https://cdn.test/p1.png"],
  "teachingShowVideos": [{"video": "https://cdn.test/v.mp4"}]})";

// n appraisals as the reply's data.
std::string AppraisalPage(int n) {
  // The total stays at 30 whatever n is, so a reply of 10 rows still announces more to come.
  std::string rows;
  for (int i = 0; i < n; ++i) {
    rows += std::string(i ? "," : "") + R"({"parentName": "家长", "score": 5, "message": "好"})";
  }
  return R"({"all": 30, "appraiseList": [)" + rows + "]}";
}

class TeaDetailFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The user id becomes part of the request paths, so it has to be set before any Reload. Size
    // and visibility matter as well, because the scroll tests need lists that are really laid out.
    CurrentUserInfo::GetInstance().SetUserId("1001");
    form_.resize(900, 640);
    form_.show();
  }

  // The requests since the last reload, by path.
  size_t FindRequest(const std::string& prefix, size_t from = 0) const {
    // Returns the first index at or after from whose path starts with prefix, or Count() when
    // there is none. Callers test for a hit with ASSERT_LT against Count(), and pass the previous
    // hit plus one to find the next request of the same kind.
    for (size_t i = from; i < recorder_.Count(); ++i) {
      if (recorder_.At(i).request.path.rfind(prefix, 0) == 0) {
        return i;
      }
    }
    return recorder_.Count();
  }
  void AnswerDetail(size_t index, const char* data) {
    recorder_.Answer(index, RequestRecorder::Success(PageJson(data)));
  }
  void AnswerAppraisal(size_t index, int rows) {
    recorder_.Answer(index, RequestRecorder::Success(PageJson(AppraisalPage(rows))));
    // Lets pending layout work run, so the scroll range matches the new rows before a test uses
    // it.
    QCoreApplication::processEvents();
  }
  size_t AppraisalRequests() const {
    size_t count = 0;
    for (size_t i = 0; i < recorder_.Count(); ++i) {
      count += recorder_.At(i).request.path.rfind("/class-course-appraise/", 0) == 0 ? 1 : 0;
    }
    return count;
  }

  // Declared before the form, so the recorders exist when the form is built and are destroyed
  // after it.
  RequestRecorder recorder_;
  PictureRecorder pictures_;
  TeaDetailForm form_;
};

TEST_F(TeaDetailFormTest, ReloadAsksForTheSignedInTeacherAndFillsTheHeader) {
  form_.Reload();
  const size_t detail = FindRequest("/scholar/detail/");
  ASSERT_LT(detail, recorder_.Count());
  EXPECT_EQ(recorder_.At(detail).request.path, "/scholar/detail/1001");
  const size_t appraisal = FindRequest("/class-course-appraise/teacher/1001");
  ASSERT_LT(appraisal, recorder_.Count());
  EXPECT_EQ(recorder_.At(appraisal).request.params.at("page"), "1");
  EXPECT_EQ(form_.Stack()->currentIndex(), TeaDetailForm::kTabProfile);
  EXPECT_TRUE(form_.TabButton(TeaDetailForm::kTabProfile)->isChecked());

  AnswerDetail(detail, kDetail);
  EXPECT_EQ(form_.ValueLabel("lb_price")->text(), QString::fromUtf8("2.5元/分钟"));
  EXPECT_EQ(form_.ValueLabel("lb_subject")->text(), QString::fromUtf8("初中/数学"));
  EXPECT_EQ(form_.ValueLabel("lb_stu_num")->text(), QString::fromUtf8("36人"));
  EXPECT_EQ(form_.ValueLabel("lb_teach_age")->text(), QString::fromUtf8("10年"));
  EXPECT_EQ(form_.ValueLabel("lb_teach_time")->text(), QString::fromUtf8("1200分钟"));
  EXPECT_EQ(form_.ValueLabel("lb_province")->text(), QString::fromUtf8("浙江"));
  EXPECT_EQ(form_.Profile()->toPlainText(), QString::fromUtf8("十年教龄"));
  EXPECT_EQ(form_.GenderIcon()->objectName(), "lb_icon_female");
  EXPECT_EQ(form_.Stars()->GetValue(), 90);
  EXPECT_EQ(form_.CaseList()->count(), 2);
  ASSERT_EQ(form_.ShowList()->count(), 2);
  // The reply lists a picture and a video; the video has to come first.
  const auto* first =
      qobject_cast<TeachShowItem*>(form_.ShowList()->itemWidget(form_.ShowList()->item(0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Kind(), TeachShowItem::kVideo);
  EXPECT_TRUE(form_.ShowFrame()->isVisibleTo(&form_));
  EXPECT_TRUE(form_.NoCaseNotice()->isHidden());
}

// Both replies are delivered, and the second must replace the rows of the first. Appending would
// leave four entries in each list instead of two.
TEST_F(TeaDetailFormTest, TwoQuickVisitsNeverDuplicateRows) {
  form_.Reload();
  const size_t first = FindRequest("/scholar/detail/");
  form_.Reload();
  const size_t second = FindRequest("/scholar/detail/", first + 1);
  ASSERT_LT(second, recorder_.Count());
  AnswerDetail(first, kDetail);
  AnswerDetail(second, kDetail);
  EXPECT_EQ(form_.CaseList()->count(), 2);
  EXPECT_EQ(form_.ShowList()->count(), 2);
}

TEST_F(TeaDetailFormTest, TeacherWithoutShowsOrCasesShowsTheNotice) {
  form_.Reload();
  AnswerDetail(FindRequest("/scholar/detail/"), R"({"name": "李老师", "gender": "7"})");
  EXPECT_FALSE(form_.ShowFrame()->isVisibleTo(&form_));
  EXPECT_EQ(form_.CaseList()->count(), 0);
  EXPECT_FALSE(form_.NoCaseNotice()->isHidden());
  // An unknown gender keeps the icon the label had.
  EXPECT_EQ(form_.GenderIcon()->objectName(), "lb_icon_male");
}

TEST_F(TeaDetailFormTest, FailedDetailKeepsWhatThePageShowed) {
  form_.Reload();
  AnswerDetail(FindRequest("/scholar/detail/"), kDetail);
  form_.Reload();
  // The inner search finds the first detail request and the outer one starts right after it, which
  // gives the request of the second Reload.
  const size_t again = FindRequest("/scholar/detail/", FindRequest("/scholar/detail/") + 1);
  recorder_.Answer(again, RequestRecorder::Failure(500));
  EXPECT_EQ(form_.ValueLabel("lb_province")->text(), QString::fromUtf8("浙江"));
  // The failure still has to be reported to the user, even though the old values stay on the page.
  EXPECT_FALSE(TakeMsgBoxTexts().empty());
}

TEST_F(TeaDetailFormTest, AppraisalPagesFollowTheScrollAndAnEmptyLaterPageChangesNothing) {
  form_.Reload();
  form_.TabButton(TeaDetailForm::kTabEvaluation)->setChecked(true);
  EXPECT_EQ(form_.Stack()->currentIndex(), TeaDetailForm::kTabEvaluation);
  AnswerAppraisal(FindRequest("/class-course-appraise/"), 10);
  // AppraisePage is the number of the page to ask for next, so it reads 2 once page 1 has brought
  // rows.
  EXPECT_EQ(form_.AppraisePage(), 2);
  EXPECT_EQ(form_.AppraiseList()->EntryCount(), 10u);
  EXPECT_FALSE(form_.IsRequestRunning());

  QScrollBar* bar = form_.AppraiseList()->verticalScrollBar();
  // Without a scroll range, setting the bar to its maximum would change nothing and no further
  // page would be requested.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  EXPECT_EQ(AppraisalRequests(), 2u);
  // The end reached again while the page is on its way asks for nothing.
  bar->setValue(0);
  bar->setValue(bar->maximum());
  EXPECT_EQ(AppraisalRequests(), 2u);
  const size_t second = recorder_.Count() - 1;
  EXPECT_EQ(recorder_.At(second).request.params.at("page"), "2");

  // An empty later page must not advance the page number or show the notice for no appraisals. It
  // also has to end the running state, since reaching the end again must ask for page 2 once more.
  AnswerAppraisal(second, 0);
  EXPECT_EQ(form_.AppraisePage(), 2);
  EXPECT_EQ(form_.AppraiseList()->EntryCount(), 10u);
  EXPECT_TRUE(form_.NoAppraiseNotice()->isHidden());
  // setValue sends no signal when the value stays the same, so the bar has to leave the end before
  // it can reach it again.
  bar->setValue(0);
  bar->setValue(bar->maximum());
  EXPECT_EQ(recorder_.Last().request.params.at("page"), "2");
}

// The replies arrive in reverse order: the refreshed first page with 3 rows, then the old second
// page with 10. The late one belongs to the list before the refresh, so adding it would wrongly
// give 13 rows.
TEST_F(TeaDetailFormTest, NextPageArrivingAfterARefreshIsDropped) {
  form_.Reload();
  form_.TabButton(TeaDetailForm::kTabEvaluation)->setChecked(true);
  AnswerAppraisal(FindRequest("/class-course-appraise/"), 10);
  QScrollBar* bar = form_.AppraiseList()->verticalScrollBar();
  bar->setValue(bar->maximum());
  const size_t next_page = recorder_.Count() - 1;
  form_.Reload();
  const size_t fresh = FindRequest("/class-course-appraise/", next_page + 1);
  ASSERT_LT(fresh, recorder_.Count());
  AnswerAppraisal(fresh, 3);
  AnswerAppraisal(next_page, 10);
  EXPECT_EQ(form_.AppraiseList()->EntryCount(), 3u);
  EXPECT_EQ(form_.AppraisePage(), 2);
}

TEST_F(TeaDetailFormTest, EmptyFirstAppraisalPageShowsTheNotice) {
  form_.Reload();
  AnswerAppraisal(FindRequest("/class-course-appraise/"), 0);
  EXPECT_FALSE(form_.NoAppraiseNotice()->isHidden());
  // With no rows on page 1 the number stays at 1, so page 1 is still the next one to ask for.
  EXPECT_EQ(form_.AppraisePage(), 1);
  EXPECT_FALSE(form_.IsRequestRunning());
}

TEST_F(TeaDetailFormTest, ShowStripArrowsStepByTheRangeOverTheCount) {
  form_.Reload();
  AnswerDetail(FindRequest("/scholar/detail/"),
               R"({"teachingResultPics": ["https://cdn.test/1.png", "https://cdn.test/2.png",
                   "https://cdn.test/3.png", "https://cdn.test/4.png", "https://cdn.test/5.png",
                   "https://cdn.test/6.png", "https://cdn.test/7.png", "https://cdn.test/8.png"]})");
  QCoreApplication::processEvents();
  QScrollBar* bar = form_.ShowList()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The step is the scroll range divided by the 8 pictures in the reply, in whole numbers, so the
  // division drops any remainder.
  const int step = bar->maximum() / 8;
  form_.SlotShowNextItem();
  EXPECT_EQ(bar->value(), step);
  form_.SlotShowLastItem();
  // Starting one step from the left, the first call returns to 0 and the second must stay there,
  // as the scroll bar doesn't go below its minimum.
  form_.SlotShowLastItem();
  EXPECT_EQ(bar->value(), 0);
}

// A reload needs both sub-page 0 and a true last argument. The first two calls each miss one
// condition and send nothing; the third sends two requests, one for the details and one for the
// appraisals.
TEST(HomepageEntrance, OnlySubPageZeroReloads) {
  RequestRecorder recorder;
  CurrentUserInfo::GetInstance().SetUserId("1001");
  HomepageEntrance entrance;
  entrance.SwitchPage(1, nullptr, true);
  EXPECT_EQ(recorder.Count(), 0u);
  entrance.SwitchPage(0, nullptr, false);
  EXPECT_EQ(recorder.Count(), 0u);
  entrance.SwitchPage(0, nullptr, true);
  EXPECT_EQ(recorder.Count(), 2u);
}

}  // namespace
