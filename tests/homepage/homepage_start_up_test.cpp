#include <gtest/gtest.h>

#include <memory>

#include "homepage/case_manager.h"
#include "homepage/homepage_start_up.h"
#include "homepage/ui/case_window_form_ex.h"
#include "shell/main_window/main_window_services.h"
#include "tests/support/request_recorder.h"

namespace {

TEST(HomepageStartUp, FillsPageZeroAndTheTrialHook) {
  StartHomepage();
  const MainWindowPage& slot = GetMainWindowPages()[kPageHome];
  ASSERT_TRUE(slot.create && slot.activate && slot.leave);
  EXPECT_TRUE(GetMainWindowServices().apply_trial_course.IsSet());

  RequestRecorder recorder;
  // The adverts go to the poster host directly; here nobody answers them.
  CaseManager::GetInstance().SetBannerRequester([](AdvertCallback) {});
  std::unique_ptr<QWidget> page(slot.create(nullptr));
  ASSERT_NE(qobject_cast<CaseWindowFormEx*>(page.get()), nullptr);
  const size_t created = recorder.Count();
  slot.activate(page.get(), 0, nullptr);
  ASSERT_EQ(recorder.Count(), created + 1) << "showing the page reloads page 1";
  EXPECT_EQ(recorder.Last().request.params.at("page"), "1");
  slot.leave(page.get());

  // Without a main window there is nowhere to open the panel.
  GetMainWindowServices().apply_trial_course.Run();
  EXPECT_EQ(recorder.Count(), created + 1);
}

}  // namespace
