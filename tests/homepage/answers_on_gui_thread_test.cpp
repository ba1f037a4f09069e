/*
 * Runs a table of home page scenarios and checks for each that an answer or a tick arriving on a
 * task thread makes the page signal on the GUI thread only. An opener builds the page or manager,
 * attaches the watcher to one signal and returns the object with a closure that delivers the
 * awaited answer or tick. The test hands both, with the shared vector of flags, to
 * ExpectHeardOnGuiOnly. An opener has to bring its object to the state just before that answer,
 * since the closure delivers nothing else.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/task_thread_ids.h"
#include "homepage/case_manager.h"
#include "homepage/ui/apply_trial_course_form_ex.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "tests/homepage/homepage_test_support.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"

namespace {

struct AnswerCase {
  const char* name;
  std::function<OpenedPage(GuiHeardRequests&, const EmittedOnGui&)> open;
};

// A demand page whose first list has come, so its countdown ticker runs.
OpenedPage TickingDemandPage(GuiHeardRequests& recorder, const EmittedOnGui& seen) {
  // The closure returned below holds a copy of this pointer, so the manager outlives this function
  // and lasts as long as the closure does. The deleter stops the poll first, because the first
  // list starts one and it must not stay scheduled for a deleted manager.
  std::shared_ptr<CaseManager> manager(new CaseManager, [](CaseManager* gone) {
    gone->StopNewDemandPolling();
    delete gone;
  });
  manager->SetDownloadTimer(std::make_unique<TestDelayTimer>());
  manager->SetBannerRequester([](AdvertCallback) {});
  manager->SetPictureFetcher([](const std::string&, const std::string&, const std::string&,
                                std::function<void(const std::string&)>) {});
  auto* page = new CaseWindowFormEx(nullptr, manager.get());
  recorder.AnswerLast(DemandReply({1}));
  WatchEmissions(page, &CaseWindowFormEx::SignalUpdateTime, seen);
  // Moving the test clock one tick makes the countdown due, and flushing the API thread then runs
  // it there, away from the GUI thread.
  return OpenedPage{page, [manager] {
                      TaskThreadTestClock().Advance(CaseWindowFormEx::kTickUs);
                      FlushTaskThread(kThreadApi);
                    }};
}

// A bare case manager with the adverts' request and the picture fetch held.
struct HeldBanners {
  AdvertCallback adverts;
  std::function<void(const std::string&)> picture;
};

std::shared_ptr<HeldBanners> HoldBanners(CaseManager* manager) {
  // Ownership is shared because the manager's two callbacks and the caller's closure use the
  // record after this function has returned.
  auto held = std::make_shared<HeldBanners>();
  manager->SetDownloadTimer(std::make_unique<TestDelayTimer>());
  manager->SetBannerRequester([held](AdvertCallback callback) { held->adverts = callback; });
  manager->SetPictureFetcher(
      [held](const std::string&, const std::string&, const std::string&,
             std::function<void(const std::string&)> done) { held->picture = done; });
  return held;
}

OpenedPage BannerAdverts(const EmittedOnGui& seen) {
  auto* manager = new CaseManager;
  const std::shared_ptr<HeldBanners> held = HoldBanners(manager);
  WatchEmissions(manager, &CaseManager::SignalGetBannerUrl, seen);
  manager->LoadBanners();
  return OpenedPage{manager, [held] { held->adverts(0, u"ok", {"https://a.test/1.png"}, {}); }};
}

// The adverts have come; the first picture's download is on its way.
OpenedPage BannerPicture(const EmittedOnGui& seen) {
  auto* manager = new CaseManager;
  const std::shared_ptr<HeldBanners> held = HoldBanners(manager);
  manager->LoadBanners();
  held->adverts(0, u"ok", {"https://a.test/1.png"}, {});
  // The fetch starts only once the queued advert answer has run on the GUI thread; without this
  // pump held->picture would still be empty below.
  PumpHomepage();
  WatchEmissions(manager, &CaseManager::SignalDownloadPicturesuccess, seen);
  return OpenedPage{manager, [held] { held->picture("/proc/self/status"); }};
}

StudentCaseInfo PickableDemand() {
  StudentCaseInfo demand;
  demand.demandId = 31;
  demand.remainSeconds = 3600;
  demand.remainPicks = 13;
  return demand;
}

const AnswerCase kAnswerCases[] = {
    {"demand pickup",
     [](GuiHeardRequests& recorder, const EmittedOnGui& seen) {
       auto* card = new CaseItemFormEx;
       card->SetCaseInfo(PickableDemand());
       WatchEmissions(card, &CaseItemFormEx::SignalPickCaseEnd, seen);
       // Taking the count before the click limits the answers to requests sent from the click on,
       // leaving out any sent while the card was built.
       const size_t first = recorder.Count();
       card->PickButton()->click();
       return OpenedPage{card, AnswerRequestsFrom(recorder, first)};
     }},
    {"trial-course status",
     [](GuiHeardRequests& recorder, const EmittedOnGui& seen) {
       auto* panel = new ApplyTrialCourseFormEx(256, 320, nullptr);
       WatchEmissions(panel, &ApplyTrialCourseFormEx::SignalTrialCourseHadApplied, seen);
       const size_t first = recorder.Count();
       panel->CheckApplyStatus();
       return OpenedPage{panel, AnswerRequestsFrom(recorder, first)};
     }},
    {"trial-course application",
     [](GuiHeardRequests& recorder, const EmittedOnGui& seen) {
       auto* panel = new ApplyTrialCourseFormEx(256, 320, nullptr);
       WatchEmissions(panel, &ApplyTrialCourseFormEx::SignalDealApplyTialCourse, seen);
       const size_t first = recorder.Count();
       panel->ApplyButton()->click();
       return OpenedPage{panel, AnswerRequestsFrom(recorder, first)};
     }},
    {"demand countdown tick", TickingDemandPage},
    {"banner adverts",
     [](GuiHeardRequests&, const EmittedOnGui& seen) { return BannerAdverts(seen); }},
    {"banner picture",
     [](GuiHeardRequests&, const EmittedOnGui& seen) { return BannerPicture(seen); }},
};

// Answers and ticks come on task threads: a home page hears of them on the GUI
// thread, where it may be deleted, so its liveness is never tested elsewhere.
TEST(HomepageAnswers, ReachThePageOnTheGuiThread) {
  for (const AnswerCase& c : kAnswerCases) {
    // A fresh recorder and vector for each case keep request indexes and recorded flags from
    // running over into the next one.
    GuiHeardRequests recorder;
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    ExpectHeardOnGuiOnly(c.name, c.open(recorder, seen), seen);
    PumpHomepage();
  }
}

}  // namespace
