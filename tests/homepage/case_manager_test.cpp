/*
 * Tests how demand lists are requested, parsed and tracked, and how banner pictures are queued.
 * The plain tests look at one request or one parsed reply; the fixtures drive a CaseManager with
 * its requests or its adverts, fetches and timer under test control, and read its signals with
 * QSignalSpy. In the demand tests a reply changes which ids count as shown, and later new marks,
 * next pages and polls are judged against that set, so the order of steps matters. In the banner
 * tests an answer is queued, and PumpHomepage has to run before its effects can be checked.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/task_thread_ids.h"
#include "homepage/api/api_case.h"
#include "homepage/case_manager.h"
#include "service/api_caller.h"
#include "tests/homepage/homepage_test_support.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"

namespace {

// New demands are asked for once a minute.
constexpr int64_t kMinuteUs = 60000000;

std::vector<int> IdsOf(const StudentCaseInfoMap& demands) {
  std::vector<int> ids;
  for (const auto& entry : demands) {
    ids.push_back(entry.first);
  }
  return ids;
}

std::map<int, bool> NewMarksOf(const StudentCaseInfoMap& demands) {
  std::map<int, bool> marks;
  for (const auto& [id, demand] : demands) {
    marks[id] = demand.isNew;
  }
  return marks;
}

TEST(DemandRequests, EachCallSendsItsMethodPathAndParameters) {
  struct Case {
    const char* name;
    std::function<void()> send;
    ApiRequest::Method method;
    std::string path;
    ApiParams params;
  };
  const Case cases[] = {
      {"first page",
       [] { ApiGetDemandList(1, 20, {}); },
       ApiRequest::Method::kGet,
       "/v3/demand/list",
       {{"page", "1"}, {"pagesize", "20"}, {"status", "0"}}},
      {"later page",
       [] { ApiGetDemandList(7, 5, {}); },
       ApiRequest::Method::kGet,
       "/v3/demand/list",
       {{"page", "7"}, {"pagesize", "5"}, {"status", "0"}}},
      {"pickup",
       [] { ApiPickupDemand(42, {}); },
       ApiRequest::Method::kPut,
       "/v3/demand/pickup/42",
       {}},
      {"pickup of a negative id stays a number",
       [] { ApiPickupDemand(-3, {}); },
       ApiRequest::Method::kPut,
       "/v3/demand/pickup/-3",
       {}},
  };
  for (const Case& c : cases) {
    RequestRecorder recorder;
    c.send();
    ASSERT_EQ(recorder.Count(), 1u) << c.name;
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, c.method) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
  }
}

TEST(DemandRequests, PickupAnswersWithoutWaitingAndPassesFailures) {
  RequestRecorder recorder;
  std::vector<std::pair<int, std::u16string>> outcomes;
  ApiPickupDemand(5,
                  [&](int code, std::u16string message) { outcomes.emplace_back(code, message); });
  EXPECT_TRUE(outcomes.empty());
  recorder.AnswerLast(RequestRecorder::Failure(4001));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].first, 4001);
  EXPECT_EQ(outcomes[0].second, u"failed");
}

TEST(DemandReader, ReadsRowsAndSkipsWhatIsNoDemand) {
  Json::Value rows(Json::arrayValue);
  rows.append(DemandRow(9, "第一个"));
  // Two rows share id 9 and the first one wins. The string row is skipped, while the object
  // without an id is kept under id 0. A missing priceMax reads as 0, and a negative remainSeconds
  // passes through unclamped.
  rows.append(DemandRow(9, "重复的"));
  rows.append("not a row");
  Json::Value bare(Json::objectValue);
  bare["name"] = "无编号";
  rows.append(bare);
  Json::Value odd = DemandRow(4);
  odd["remainSeconds"] = -30;
  odd.removeMember("priceMax");
  rows.append(odd);

  const StudentCaseInfoMap demands = ReadDemandList(RequestRecorder::Success(rows));
  EXPECT_EQ(IdsOf(demands), (std::vector<int>{0, 4, 9}));
  EXPECT_EQ(demands.at(9).name, u"第一个");
  EXPECT_EQ(demands.at(0).name, u"无编号");
  EXPECT_EQ(demands.at(4).remainSeconds, -30);
  EXPECT_EQ(demands.at(4).priceMax, 0);
  EXPECT_EQ(demands.at(9).teachDuration, u"60分钟");
  EXPECT_EQ(demands.at(9).remainPicks, 17);
  EXPECT_FALSE(demands.at(9).isNew);

  // Data that is no array yields an empty map, and so does a failed reply even though it carries
  // valid rows.
  EXPECT_TRUE(ReadDemandList(RequestRecorder::Success(Json::Value("x"))).empty());
  EXPECT_TRUE(ReadDemandList(RequestRecorder::Failure(500, rows)).empty());
}

TEST(DemandReader, TakesAtMostTheBoundOfRows) {
  Json::Value rows(Json::arrayValue);
  // The ids are all distinct and run five past the bound, so the result can reach the bound only
  // by cutting, not by merging duplicates.
  for (int id = 0; id < static_cast<int>(kMaxDemandsPerReply) + 5; ++id) {
    rows.append(DemandRow(id));
  }
  EXPECT_EQ(ReadDemandList(RequestRecorder::Success(rows)).size(), kMaxDemandsPerReply);
}

class CaseManagerTest : public ::testing::Test {
protected:
  // A test may leave the poll running; stopping it here keeps a scheduled beat from outliving the
  // fixture.
  void TearDown() override { manager_.StopNewDemandPolling(); }

  // Performs a whole refresh: the request, its answer, and the signal whose third argument carries
  // the demands. The signal has to come before AnswerLast returns. If none came, an empty map is
  // returned, so the test fails on its expectation instead of reading from an empty spy.
  StudentCaseInfoMap Reload(std::initializer_list<int> ids) {
    QSignalSpy spy(&manager_, &CaseManager::SignalGetLatestDemandListEnd);
    manager_.ReloadDemandList();
    recorder_.AnswerLast(DemandReply(ids));
    EXPECT_EQ(spy.count(), 1);
    return spy.isEmpty() ? StudentCaseInfoMap() : spy.takeFirst().at(2).value<StudentCaseInfoMap>();
  }

  GuiHeardRequests recorder_;
  CaseManager manager_;
};

TEST_F(CaseManagerTest, NewMarksNameOnlyDemandsNotShownBefore) {
  struct Step {
    std::initializer_list<int> ids;
    std::map<int, bool> marks;
  };
  // Marks compare with the list shown just before, not with everything ever seen: 1 is dropped by
  // the second list, so it counts as new again in the fourth.
  const Step steps[] = {
      {{1, 2, 3}, {{1, true}, {2, true}, {3, true}}},
      {{2, 3, 5}, {{2, false}, {3, false}, {5, true}}},
      {{5}, {{5, false}}},
      {{1}, {{1, true}}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(NewMarksOf(Reload(step.ids)), step.marks);
  }
}

TEST_F(CaseManagerTest, FailedFirstPageKeepsTheShownSetAndSendsNoDemands) {
  Reload({1, 2});
  QSignalSpy spy(&manager_, &CaseManager::SignalGetLatestDemandListEnd);
  manager_.ReloadDemandList();
  // The failed reply carries demand 8, which must not reach the signal. The shown set stays {1,
  // 2}, so the next list marks only 4 as new.
  recorder_.AnswerLast(RequestRecorder::Failure(500, DemandReply({8}).data));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 500);
  EXPECT_TRUE(spy.at(0).at(2).value<StudentCaseInfoMap>().empty());
  EXPECT_EQ(NewMarksOf(Reload({1, 2, 4})),
            (std::map<int, bool>{{1, false}, {2, false}, {4, true}}));
}

TEST_F(CaseManagerTest, NextPagesDeliverOnlyDemandsNotYetShown) {
  QSignalSpy spy(&manager_, &CaseManager::SignalGetNextPageEnd);
  manager_.GetNextPage(2);
  recorder_.AnswerLast(DemandReply({3, 4}));
  EXPECT_EQ(IdsOf(spy.takeFirst().at(2).value<StudentCaseInfoMap>()), (std::vector<int>{3, 4}));

  // The reload replaces the shown set with {1, 2, 3}, forgetting 4. Page two then brings 3 and 4
  // and delivers 4, which joins the set, so page three with 4 and 5 delivers only 5.
  Reload({1, 2, 3});
  manager_.GetNextPage(2);
  EXPECT_EQ(recorder_.Last().request.params.at("page"), "2");
  recorder_.AnswerLast(DemandReply({3, 4}));
  EXPECT_EQ(IdsOf(spy.takeFirst().at(2).value<StudentCaseInfoMap>()), (std::vector<int>{4}));
  manager_.GetNextPage(3);
  recorder_.AnswerLast(DemandReply({4, 5}));
  EXPECT_EQ(IdsOf(spy.takeFirst().at(2).value<StudentCaseInfoMap>()), (std::vector<int>{5}));
}

TEST_F(CaseManagerTest, NextPageAnsweredAfterARefreshIsDropped) {
  Reload({1});
  QSignalSpy pages(&manager_, &CaseManager::SignalGetNextPageEnd);
  manager_.GetNextPage(2);
  // The index is kept because the reload below adds a request of its own, after which AnswerLast
  // would answer that one. The reload also makes this page request stale, since its rows continue
  // a list that has been replaced.
  const size_t next_page = recorder_.Count() - 1;
  Reload({7});
  recorder_.Answer(next_page, DemandReply({2}));
  EXPECT_EQ(pages.count(), 0);

  // An older first page answered after a newer one is dropped as well.
  manager_.ReloadDemandList();
  const size_t older = recorder_.Count() - 1;
  EXPECT_EQ(NewMarksOf(Reload({7, 8})), (std::map<int, bool>{{7, false}, {8, true}}));
  QSignalSpy firsts(&manager_, &CaseManager::SignalGetLatestDemandListEnd);
  recorder_.Answer(older, DemandReply({99}));
  EXPECT_EQ(firsts.count(), 0);
}

TEST_F(CaseManagerTest, PollCountsPendingDemandsUntilTheNextReload) {
  Reload({1, 2});
  QSignalSpy counts(&manager_, &CaseManager::SingalGetNewDemandListEnd);
  manager_.StartNewDemandPolling();
  struct Beat {
    ApiResult reply;
    int expected;  // -1: nothing reported
  };
  // Pending ids add up over the beats, with {1, 2} shown: 7 and 8 make 2, the same two again stay
  // 2, and 9 makes 3. A failed beat reports nothing and does not take in 10, so the last reply
  // still gives 3 although it names no new demand.
  const Beat beats[] = {
      {DemandReply({1, 2, 7, 8}), 2}, {DemandReply({1, 7, 8}), 2},
      {DemandReply({7, 8, 9}), 3},    {RequestRecorder::Failure(500, DemandReply({10}).data), -1},
      {DemandReply({1}), 3},
  };
  for (const Beat& beat : beats) {
    const size_t before = recorder_.Count();
    // 59 seconds must send nothing and the sixtieth second exactly one request, which pins the
    // period from both sides.
    AdvanceHomepageClock(kMinuteUs - 1000000, kMinuteUs);
    EXPECT_EQ(recorder_.Count(), before) << "no poll before a full period";
    AdvanceHomepageClock(1000000);
    ASSERT_EQ(recorder_.Count(), before + 1);
    EXPECT_EQ(recorder_.Last().request.params.at("page"), "1");
    counts.clear();
    recorder_.AnswerLast(beat.reply);
    if (beat.expected < 0) {
      EXPECT_EQ(counts.count(), 0);
    } else {
      ASSERT_EQ(counts.count(), 1);
      EXPECT_EQ(counts.at(0).at(2).toInt(), beat.expected);
    }
  }

  // A reload stops the poll and empties the pending set.
  Reload({1, 2});
  const size_t after_reload = recorder_.Count();
  AdvanceHomepageClock(kMinuteUs, kMinuteUs);
  EXPECT_EQ(recorder_.Count(), after_reload);
  manager_.StartNewDemandPolling();
  manager_.StartNewDemandPolling();
  AdvanceHomepageClock(kMinuteUs, kMinuteUs);
  EXPECT_EQ(recorder_.Count(), after_reload + 1) << "a restart leaves one poll";
  counts.clear();
  recorder_.AnswerLast(DemandReply({1, 2}));
  // A successful poll with nothing new still reports, with a count of 0; only the failure above
  // stayed silent. The 7, 8 and 9 gathered before the reload are gone.
  EXPECT_EQ(counts.at(0).at(2).toInt(), 0);
  manager_.StopNewDemandPolling();
  AdvanceHomepageClock(kMinuteUs, kMinuteUs);
  EXPECT_EQ(recorder_.Count(), after_reload + 1);
}

// The service answers on a thread of its own; the manager, which the GUI thread
// deletes, is tested and used there only.
TEST_F(CaseManagerTest, DemandAnswersAreHandledOnTheGuiThreadWhileTheManagerLives) {
  struct Case {
    const char* name;
    std::function<void(CaseManager&)> ask;
  };
  const Case cases[] = {
      {"first page", [](CaseManager& m) { m.ReloadDemandList(); }},
      {"next page", [](CaseManager& m) { m.GetNextPage(2); }},
      {"poll", [](CaseManager& m) { m.PollOnce(); }},
  };
  for (const Case& c : cases) {
    auto asking = std::make_unique<CaseManager>();
    std::vector<bool> on_gui;
    const auto heard = [&on_gui] { on_gui.push_back(QThread::currentThread() == qApp->thread()); };
    QObject::connect(asking.get(), &CaseManager::SignalGetLatestDemandListEnd, heard);
    QObject::connect(asking.get(), &CaseManager::SignalGetNextPageEnd, heard);
    QObject::connect(asking.get(), &CaseManager::SingalGetNewDemandListEnd, heard);
    const auto answer = [this] {
      std::thread([this] { recorder_.AnswerLast(DemandReply({1, 7})); }).join();
    };
    c.ask(*asking);
    answer();
    // Still empty, because the manager's handling waits in the GUI thread's event queue. Sending
    // the posted calls then runs it, and a single true entry shows that it ran once and on the
    // right thread.
    EXPECT_TRUE(on_gui.empty()) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(on_gui, std::vector<bool>{true}) << c.name;

    // In this second round the manager is deleted after the answer was queued but before it is
    // delivered. The queued call must then do nothing, so the size stays at the 1 left by the
    // first round.
    c.ask(*asking);
    answer();
    asking.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(on_gui.size(), 1u) << c.name;
  }
}

TEST_F(CaseManagerTest, ABeatPollsOnTheGuiThreadAndNotForAManagerGoneMeanwhile) {
  auto polling = std::make_unique<CaseManager>();
  polling->StartNewDemandPolling();
  const size_t before = recorder_.Count();
  TaskThreadTestClock().Advance(kMinuteUs);
  // The beat comes due on the heartbeat thread, which must not touch the manager.
  ASSERT_TRUE(RunDueTasksAlone(kThreadHeartbeat));
  EXPECT_EQ(recorder_.Count(), before);
  // The beat has already run on the heartbeat thread when the manager goes, so whatever it queued
  // for the GUI thread must find the manager gone and send no request.
  polling.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder_.Count(), before);
}

// The hash covers the whole URL, query included, so ?v=2 and ?v=3 give different names. The
// extension comes from the path in lower case, and is left off when it holds an odd character or
// is as long as .extension. The ../ parts of a URL do not reach the name.
TEST(BannerPictureName, IsTheHashOfTheUrlAndAPlainExtension) {
  const struct {
    std::string url;
    std::string extension;
  } cases[] = {
      {"https://cdn.test/ads/spring.PNG?v=2", ".png"},
      {"https://cdn.test/ads/summer.jpeg", ".jpeg"},
      {"https://cdn.test/../../etc/passwd", ""},
      {"https://cdn.test/ads/x.p$g", ""},
      {"https://cdn.test/ads/x.extension", ""},
      {"https://cdn.test/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaseManager::PictureFileName(c.url), Md5Hex(c.url) + c.extension) << c.url;
  }
}

class BannerQueueTest : public ::testing::Test {
protected:
  BannerQueueTest() {
    auto timer = std::make_unique<TestDelayTimer>();
    // The manager takes ownership of the timer, so this raw pointer is only for moving the time
    // and is valid only while the manager holds that timer.
    timer_ = timer.get();
    manager_.SetDownloadTimer(std::move(timer));
    manager_.SetPictureFolder("/tmp/");
    manager_.SetBannerRequester([this](AdvertCallback callback) { answer_ = callback; });
    manager_.SetPictureFetcher([this](const std::string& url, const std::string&,
                                      const std::string& name,
                                      std::function<void(const std::string&)> done) {
      // The three vectors grow together: the same index in each belongs to the same fetch, so
      // done_[1] finishes the download of fetched_[1].
      fetched_.push_back(url);
      names_.push_back(name);
      done_.push_back(done);
    });
  }

  CaseManager manager_;
  TestDelayTimer* timer_ = nullptr;
  AdvertCallback answer_;
  std::vector<std::string> fetched_;
  std::vector<std::string> names_;
  std::vector<std::function<void(const std::string&)>> done_;
};

TEST_F(BannerQueueTest, PicturesComeOneAfterAnotherAndFailuresAdvance) {
  QSignalSpy counts(&manager_, &CaseManager::SignalGetBannerCount);
  QSignalSpy infos(&manager_, &CaseManager::SignalGetBannnerInfo);
  manager_.LoadBanners();
  ASSERT_TRUE(answer_);
  // Three pictures but two links: the third banner gets an empty link. Only the first picture is
  // fetched for now, because the next one waits until this one is done or times out.
  answer_(0, u"ok", {"https://a.test/1.png", "https://a.test/2.png", "https://a.test/3.png"},
          {"https://h.test/one", "https://h.test/two"});
  PumpHomepage();
  ASSERT_EQ(counts.count(), 1);
  EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
  ASSERT_EQ(manager_.Banners().size(), 3u);
  EXPECT_EQ(manager_.Banners()[2].link, "");
  EXPECT_EQ(fetched_, (std::vector<std::string>{"https://a.test/1.png"}));
  EXPECT_EQ(names_[0], CaseManager::PictureFileName("https://a.test/1.png"));

  done_[0]("");  // a 404 or a file that is no picture
  PumpHomepage();
  EXPECT_EQ(infos.count(), 0);
  ASSERT_EQ(fetched_.size(), 2u);
  EXPECT_EQ(fetched_[1], "https://a.test/2.png");

  timer_->Advance(CaseManager::kDownloadTimeOutMs);
  PumpHomepage();
  ASSERT_EQ(fetched_.size(), 3u);
  EXPECT_EQ(fetched_[2], "https://a.test/3.png");

  // The timed-out second picture still arrives: it is announced, the queue does not skip.
  done_[1]("/proc/self/status");
  done_[2]("/proc/self/stat");
  PumpHomepage();
  ASSERT_EQ(infos.count(), 2);
  const BannerInfo second = infos.at(0).at(0).value<BannerInfo>();
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(second.link, "https://h.test/two");
  EXPECT_EQ(second.localPath, u"/proc/self/status");
  EXPECT_EQ(infos.at(1).at(0).value<BannerInfo>().index, 2);
  // The late answer for the second picture must not fetch the third again, and with the list
  // finished the timeout is no longer armed.
  EXPECT_EQ(fetched_.size(), 3u);
  EXPECT_FALSE(timer_->IsActive());
}

TEST_F(BannerQueueTest, AHugeAdvertListIsCutToTheBound) {
  QSignalSpy counts(&manager_, &CaseManager::SignalGetBannerCount);
  manager_.LoadBanners();
  answer_(0, u"ok", std::vector<std::string>(5000, "https://a.test/x.png"), {});
  PumpHomepage();
  ASSERT_EQ(counts.count(), 1);
  EXPECT_EQ(counts.at(0).at(0).toInt(), CaseManager::kMaxBanners);
  EXPECT_EQ(manager_.Banners().size(), static_cast<size_t>(CaseManager::kMaxBanners));
}

TEST_F(BannerQueueTest, ALaterAnswerReplacesTheBannersAndDropsOldPictures) {
  QSignalSpy infos(&manager_, &CaseManager::SignalGetBannnerInfo);
  manager_.LoadBanners();
  answer_(0, u"ok", {"https://a.test/old.png"}, {"https://h.test/old"});
  manager_.LoadBanners();
  answer_(0, u"ok", {"https://a.test/new.png", "https://a.test/next.png"}, {});
  // Both answers are still queued here and run in order, so the old list has started its fetch
  // before the new one replaces it. That is why done_[0] belongs to old.png and done_[1] to
  // new.png. Both banners have index 0, so the index alone cannot tell a stale picture from a
  // current one.
  PumpHomepage();
  ASSERT_EQ(manager_.Banners().size(), 2u);
  EXPECT_EQ(manager_.Banners()[0].imageUrl, "https://a.test/new.png");
  EXPECT_EQ(manager_.Banners()[0].index, 0);
  ASSERT_EQ(fetched_.size(), 2u);
  done_[0]("/proc/self/status");  // the old list's picture
  PumpHomepage();
  EXPECT_EQ(infos.count(), 0);
  done_[1]("/proc/self/stat");
  PumpHomepage();
  ASSERT_EQ(infos.count(), 1);
  EXPECT_EQ(infos.at(0).at(0).value<BannerInfo>().imageUrl, "https://a.test/new.png");
}

// A failure announces no picture too, so that the page shows its built-in ones.
TEST_F(BannerQueueTest, NoPicturesAndAFailureBothAnnounceACountOfZero) {
  QSignalSpy counts(&manager_, &CaseManager::SignalGetBannerCount);
  manager_.LoadBanners();
  answer_(0, u"ok", {}, {});
  PumpHomepage();
  ASSERT_EQ(counts.count(), 1);
  EXPECT_EQ(counts.at(0).at(0).toInt(), 0);
  EXPECT_TRUE(fetched_.empty());
  EXPECT_FALSE(timer_->IsActive());

  QSignalSpy after_failure(&manager_, &CaseManager::SignalGetBannerCount);
  manager_.LoadBanners();
  // This failed answer carries a picture URL, yet the error code wins: the list is emptied, 0 is
  // announced and nothing is fetched.
  answer_(500, u"活动服务暂不可用", {"https://a.test/x.png"}, {});
  PumpHomepage();
  ASSERT_EQ(after_failure.count(), 1);
  EXPECT_EQ(after_failure.at(0).at(0).toInt(), 0);
  EXPECT_TRUE(fetched_.empty());
  EXPECT_TRUE(manager_.Banners().empty());
}

}  // namespace
