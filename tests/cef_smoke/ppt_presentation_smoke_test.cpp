/*
 * Plays the development service's presentation in the real web engine and checks the traffic both
 * ways between page and program. One test drives the courseware boards through load, play, steps,
 * a reload in another page mode and a plain http address; the other drives a bare view whose web
 * channel arrives late. What the page was told is read back from the service's call log, and what
 * the program was told shows in callbacks, board state or a recording object. The fixture sets up
 * engine, certificate, host and page mode before the first load.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <json/value.h>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "lesson/board/ui/courseware_ppt_boards.h"
#include "lesson/board/ui/ppt_board.h"
#include "lesson/board/ui/web_presentation_view.h"
#include "platform/cef/ca_trust.h"
#include "platform/cef/cef_manager.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

namespace {

// Upper limit for each wait in these tests, so a page that never answers fails the test instead of
// hanging it.
constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(90);
const char kPresentation[] = "/h5/presentation/index.html";

// The log is fetched anew on each call, so this can be polled. The count is a lower bound: with
// times at 3, three or four matching entries both pass.
bool Called(const DevServiceControl& control, const std::string& name, int times = 1) {
  const Json::Value state = control.GetJson("/_control/h5_presentation");
  int count = 0;
  for (const Json::Value& call : state["calls"]) {
    count += call["call"].asString() == name ? 1 : 0;
  }
  return count >= times;
}

// Scripts reach this object as "ppt", so the slot's name has to match the one they call. Q_OBJECT
// in a .cpp file also needs the .moc include at the end.
class SlideRecorder : public QObject {
  Q_OBJECT

public:
  std::vector<int> slides;

public slots:
  void onSlideChange(int slide) { slides.push_back(slide); }
};

// runJavaScript returns before the script has run, so its callback marks the end. A failed ASSERT
// leaves just this helper; the test that called it goes on.
void RunAndWait(QWebEnginePage* page, const QString& script) {
  bool ran = false;
  page->runJavaScript(script, [&ran](const QVariant&) { ran = true; });
  ASSERT_TRUE(WaitUntil([&] { return ran; }, kDeadline));
}

// The development service's presentation, from the courseware host, under the real engine.
class PPTPresentationSmokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CefManager::GetInstance()->Initialize()) {
      GTEST_SKIP() << "Qt WebEngine needs an X display; ctest runs this under xvfb-run -a";
    }
    ASSERT_TRUE(service.started());
    CaTrust::GetInstance()->Load(service.caFile());
    AppConfig::SetHost("API_PPT_HOST", service.origin());
    control.Post("/_control/h5_presentation", R"({"mode": "normal"})");
  }

  // Declared before control, which is built from it: members are initialised in declaration order.
  DevServiceProcess service;
  DevServiceControl control{service};
};

// It loads, plays, steps through "ppt" to the next slide, and a plain http address
// of the same host is never asked for.
TEST_F(PPTPresentationSmokeTest, ThePresentationIsSteppedThroughPpt) {
  QTemporaryDir folder;
  CoursewarePPTBoards boards(kOwnView, nullptr);
  std::vector<int> outcomes;
  std::vector<int> slides;
  boards.SetH5PlayResultCallback([&](int outcome) { outcomes.push_back(outcome); });
  boards.SetH5SlideCallback([&](int page) { slides.push_back(page); });
  CoursewareBoardInfo info;
  info.kind = 3;
  info.coursewareId = 0;
  info.pageUrls.assign(3, std::string());
  info.folder = folder.path().toStdU16String();
  boards.AddCourseware(info);
  boards.ResizeBoards(640, 480);
  boards.ShowBoard(0, true, 0);
  boards.show();

  boards.LoadH5(service.origin() + kPresentation);
  ASSERT_TRUE(WaitUntil([&] { return boards.IsH5Loaded(); }, kDeadline)) << "no load";
  ASSERT_TRUE(WaitUntil([&] { return Called(control, "initAndroidPlatform"); }, kDeadline));
  boards.PlayH5();
  // No wait comes before this check, so the outcome must be reported before PlayH5 returns, and
  // exactly once.
  ASSERT_EQ(outcomes, std::vector<int>{4});
  ASSERT_TRUE(WaitUntil([&] { return Called(control, "JumpToAnim"); }, kDeadline));

  // Two steps on slide 1, then slide 2.
  auto* first = qobject_cast<PPTBoard*>(boards.GetPageInfo(0).board);
  boards.H5Next();
  ASSERT_TRUE(WaitUntil([&] { return first->GetAnimationStep() == 1; }, kDeadline))
      << "the step did not come back through ppt";
  boards.H5Next();
  boards.H5Next();
  ASSERT_TRUE(WaitUntil([&] { return !slides.empty(); }, kDeadline))
      << "the slide change did not come back through ppt";
  // Pages count from zero, so the second slide is reported as 1.
  EXPECT_EQ(slides, std::vector<int>{1});
  EXPECT_EQ(boards.GetShownIndex(), 1);
  EXPECT_TRUE(WaitUntil([&] { return Called(control, "Next", 3); }, kDeadline));

  // Wild slides and steps from the page change nothing; the proper step after them does.
  control.Post("/_control/h5_presentation", R"({"mode": "wild"})");
  boards.LoadH5(service.origin() + kPresentation);
  ASSERT_TRUE(WaitUntil([&] { return boards.IsH5Loaded(); }, kDeadline)) << "no reload";
  boards.PlayH5();
  auto* second = qobject_cast<PPTBoard*>(boards.GetPageInfo(1).board);
  ASSERT_EQ(second->GetAnimationStep(), 0);
  boards.H5Next();
  ASSERT_TRUE(WaitUntil([&] { return second->GetAnimationStep() == 1; }, kDeadline));
  // The first 1 came from stepping before the reload, the second from playing again after it.
  EXPECT_EQ(slides, (std::vector<int>{1, 1})) << "only the jump to the stored slide counts";
  EXPECT_EQ(boards.GetShownIndex(), 1);

  const int served = control.GetJson("/_control/h5_presentation")["served"].asInt();
  std::string plain = service.origin() + kPresentation;
  // Swaps the five characters of "https" for "http". The rest of the address stays, so the scheme
  // alone differs from the load that worked.
  plain.replace(0, 5, "http");
  boards.LoadH5(plain);
  boards.PlayH5();
  EXPECT_EQ(outcomes.back(), CoursewarePPTBoards::kPlayNotLoaded);
  EXPECT_EQ(control.GetJson("/_control/h5_presentation")["served"].asInt(), served);
}

// On a busy machine the engine can install the channel's transport only after the
// page has loaded and called "ppt"; those calls still reach the program, in order.
TEST_F(PPTPresentationSmokeTest, ATransportInstalledAfterTheLoadStillCarriesEarlierCalls) {
  WebPresentationView view(nullptr);
  auto* engine_view = qobject_cast<QWebEngineView*>(view.Widget());
  ASSERT_NE(engine_view, nullptr) << "the engine library did not load";
  QWebEnginePage* page = engine_view->page();
  SlideRecorder recorder;
  view.SetScriptObject(&recorder);
  QWebChannel* channel = page->webChannel();
  // Without a channel the page loads with no transport. The page does not own the channel, so the
  // saved pointer stays good for putting it back.
  page->setWebChannel(nullptr);
  bool loaded = false;
  view.SetLoadFinishedCallback([&loaded](bool ok) { loaded = ok; });
  view.Load(QUrl(QString::fromStdString(service.origin() + kPresentation)));
  ASSERT_TRUE(WaitUntil([&] { return loaded; }, kDeadline)) << "no load";

  RunAndWait(page, QStringLiteral("ppt.onSlideChange(2); ppt.onSlideChange(3);"));
  // Proves the calls really were held back; had they arrived already, the late channel would have
  // shown nothing.
  EXPECT_TRUE(recorder.slides.empty());
  page->setWebChannel(channel);
  EXPECT_TRUE(WaitUntil([&] { return recorder.slides.size() == 2; }, kDeadline));
  EXPECT_EQ(recorder.slides, (std::vector<int>{2, 3}));
}

}  // namespace

#include "ppt_presentation_smoke_test.moc"
