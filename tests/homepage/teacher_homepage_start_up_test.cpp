/*
 * Checks what StartHomepage installs in the main window's shared tables: a page that can be
 * created and activated, and a function that fetches a teacher's details for other parts of the
 * window. The user id is set before the start-up call, and both table entries are emptied at the
 * end because they outlive the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <json/reader.h>

#include "homepage/homepage_start_up.h"
#include "homepage/ui/homepage_entrance.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "service/current_user_info.h"
#include "tests/support/request_recorder.h"

namespace {

TEST(TeacherHomepageStartUp, FillsPageFiveAndThePopupsDetailRequest) {
  RequestRecorder recorder;
  CurrentUserInfo::GetInstance().SetUserId("10001");
  StartHomepage();
  MainWindowPage& slot = GetMainWindowPages()[kPageHomepage];
  ASSERT_TRUE(slot.create && slot.activate);
  std::unique_ptr<QWidget> page(slot.create(nullptr));
  ASSERT_NE(qobject_cast<HomepageEntrance*>(page.get()), nullptr);
  slot.activate(page.get(), 0, nullptr);
  EXPECT_EQ(recorder.Count(), 2u);  // every switch reloads

  const auto& request = GetMainWindowServices().request_teacher_detail;
  ASSERT_TRUE(request);
  int students = 0;
  double price = 0;
  int minutes = 0;
  // Neither success (0) nor the refusal code for a bad id (-1), so a callback that did not run is
  // noticed.
  int code = -2;
  request("10001", [&](int c, int s, double p, int m) {
    code = c;
    students = s;
    price = p;
    minutes = m;
  });
  // The page has already sent requests of its own, so the detail request is looked up as the last
  // one.
  EXPECT_EQ(recorder.Last().request.path, "/scholar/detail/10001");
  Json::Value data;
  Json::Reader().parse(R"({"studentNum": 36, "priceOnline": 2.5, "totalTeach": 1200})", data);
  recorder.AnswerLast(RequestRecorder::Success(data));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(students, 36);
  EXPECT_DOUBLE_EQ(price, 2.5);
  EXPECT_EQ(minutes, 1200);
  // The slot is a reference into the shared table, so this assignment clears the table entry
  // itself.
  slot = MainWindowPage();
  GetMainWindowServices().request_teacher_detail = nullptr;
}

}  // namespace
