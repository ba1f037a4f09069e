#include <gtest/gtest.h>
#include <json/value.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "e2e_environment.h"
#include "signalling_teacher.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "lesson/board/ui/courseware_ppt_boards.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "foundation/app_config.h"
#include "platform/cef/ca_trust.h"
#include "platform/cef/cef_manager.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/channel/agora_data_channel.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_set_up.h"
#include "tests/support/demo_data.h"

namespace {

constexpr char kPresentation[] = "/h5/presentation/index.html";
// The web engine is slow to start on two busy cores. Its browser side runs on the
// GUI thread, so the page's calls are asked of the service off it.
constexpr std::chrono::milliseconds kWebDeadline = std::chrono::seconds(90);

// The web engine shares its GL contexts, set before the application exists.
const bool kWebEngine =
    RegisterTestSetUp(TestSetUpPhase::kBeforeApplication, [] { CefManager::PrepareProcess(); });

bool PresentationCalled(const std::string& name, int times = 1) {
  const Json::Value state = Control().GetJson("/_control/h5_presentation");
  int count = 0;
  for (const Json::Value& call : state["calls"]) {
    count += call["call"].asString() == name ? 1 : 0;
  }
  return count >= times;
}

void Mouse(QWidget* layer, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(layer, &event);
}

// Every record the student took, in arrival order.
std::vector<std::string> StudentRecords() {
  const Json::Value received =
      Control().GetJson(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/received");
  std::vector<std::string> records;
  for (const Json::Value& text : received["texts"]) {
    const std::string batch = text.asString();
    size_t begin = 0;
    for (size_t end = batch.find(';'); end != std::string::npos; end = batch.find(';', begin)) {
      records.push_back(batch.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  return records;
}

// Whether the wanted records came in this order, others allowed between them.
bool InOrder(const std::vector<std::string>& records, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& record : records) {
    if (next < wanted.size() && record.rfind(wanted[next], 0) == 0) {
      ++next;
    }
  }
  return next == wanted.size();
}

// The left bar in an accepted call's lesson: the teacher on the call's Agora
// signalling channel, the simulated student joined to it, the bar's commands
// sent by the lesson core on that channel. No lesson window.
class LeftBarE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    remove_login_ = SignInTeacherOnSignalling(kDemoTeacher);
    ASSERT_FALSE(HasFailure());

    channel_ = std::make_shared<AgoraDataChannel>(false);
    static int runs = 0;
    const std::string name = "left-bar-e2e-" + std::to_string(++runs);
    ChannelJoinInfo info;
    info.channel_id = name;
    info.agora.account = kDemoTeacher;
    Awaited<int> joined;
    channel_->JoinChannel(info, [joined](const std::string&, int code) { joined.Set(code); });
    ASSERT_EQ(joined.Wait(), 0);
    ASSERT_EQ(Control()
                  .PostJson(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/sig",
                            "{\"channel\":\"" + name + "\"}")["code"]
                  .asInt(),
              200);

    ClassManagerPorts ports = ClassManagerPorts::Default();
    std::shared_ptr<BaseDataChannel> channel = channel_;
    ports.data_channel = [channel] { return channel; };
    ports.socket_channel = [] { return std::shared_ptr<BaseDataChannel>(); };
    hub_ = std::make_unique<ClassManager>(ports);
    ClassOnlineManager::Ports manager_ports;
    manager_ports.hub = hub_.get();
    manager_ = std::make_unique<ClassOnlineManager>(manager_ports);
    manager_->StartSendLoop();
    LessonWindowCalls calls;
    ClassOnlineManager* manager = manager_.get();
    calls.send_command = [manager](int type, const void* first, const void* second) {
      manager->SendCommand(type, first, second);
    };
    calls.upload_notes = [](std::vector<UploadCourseware>) {};
    SetLessonWindowCalls(calls);
    bar_ = std::make_unique<ClassOnlineLeftBarFormEx>(7001);
    bar_->resize(1034, 612);
    bar_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    bar_.reset();
    SetLessonWindowCalls({});
    if (manager_) {
      manager_->StopSendLoop();
    }
    manager_.reset();
    hub_.reset();
    if (channel_) {
      channel_->LeaveChannel(nullptr);
    }
    AGLoginManager::GetInstance().Logout();
    if (remove_login_) {
      remove_login_();
    }
    agoraSdkSetHubAddress("", "");
  }

  ObserverRemover remove_login_;
  std::shared_ptr<AgoraDataChannel> channel_;
  std::unique_ptr<ClassManager> hub_;
  std::unique_ptr<ClassOnlineManager> manager_;
  std::unique_ptr<ClassOnlineLeftBarFormEx> bar_;
};

TEST_F(LeftBarE2eTest, TheTeachersDrawingReachesTheStudentInOrder) {
  emit bar_->ToolBar()->SignalShowPenMenu(300, 100);
  bar_->PenMenu()->ColorButton(kPenRed)->click();

  DrawBoard* page = bar_->Boards()->GetShownBoardInfo().board;
  ASSERT_NE(page, nullptr);
  PaintWidget* layer = page->StrokeLayer();
  Mouse(layer, QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton, Qt::LeftButton);
  Mouse(layer, QEvent::MouseMove, {120, 60}, Qt::NoButton, Qt::LeftButton);
  Mouse(layer, QEvent::MouseButtonRelease, {200, 80}, Qt::LeftButton, Qt::NoButton);
  bar_->ToolBar()->UndoButton()->click();
  bar_->SelectTab(ClassOnlineLeftBarFormEx::kTabPicture);

  const std::vector<std::string> wanted = {"4:ff0000", "1:", "2:", "3:", "16:", "11:0"};
  std::vector<std::string> records;
  EXPECT_TRUE(WaitUntil([&] {
    records = StudentRecords();
    return InOrder(records, wanted);
  })) << ::testing::PrintToString(records);
}

// The service's HTML5 deck chosen in the picker plays in the real web engine
// and steps onto its second slide and on; the student hears each step.
TEST_F(LeftBarE2eTest, TheServicesPresentationPlaysAndSteps) {
  if (!CefManager::GetInstance()->Initialize()) {
    GTEST_SKIP() << "Qt WebEngine needs an X display; ctest runs this under xvfb-run -a";
  }
  CaTrust::GetInstance()->Load(Service().caFile());
  AppConfig::SetHost("API_PPT_HOST", Service().origin());
  Control().Post("/_control/h5_presentation", R"({"mode": "normal"})");
  BaseCoursewareInfo deck;
  deck.title = u"分数的意义";
  deck.pages.assign(3, std::string());
  // The service keeps what the student took over the whole run: an address of
  // this run's own marks where its records start.
  static int decks = 0;
  deck.url = Service().origin() + kPresentation + "?run=" + std::to_string(++decks);
  bar_->OnCoursewareChosen(deck, kUsedPPT);
  CoursewarePPTBoards* ppt = bar_->Boards()->PPTBoards();
  ASSERT_TRUE(WaitUntil([&] { return ppt->IsH5Loaded(); }, kWebDeadline)) << "no load";
  ASSERT_TRUE(
      WaitUntilOffThread([] { return PresentationCalled("initAndroidPlatform"); }, kWebDeadline));

  bar_->ToolBar()->PlayButton()->click();
  ASSERT_TRUE(bar_->Boards()->IsH5PPTShown());
  ASSERT_TRUE(WaitUntilOffThread([] { return PresentationCalled("JumpToAnim"); }, kWebDeadline));
  for (int step = 0; step < 3; ++step) {
    bar_->ToolBar()->NextButton()->click();
    ASSERT_TRUE(
        WaitUntilOffThread([step] { return PresentationCalled("Next", step + 1); }, kWebDeadline));
  }
  EXPECT_TRUE(WaitUntil(
      [&] { return bar_->List(ClassOnlineLeftBarFormEx::kTabCourseware)->currentRow() == 1; },
      kWebDeadline))
      << "the slide change did not reach the page list";
  // A step on the new slide shows the deck stayed there.
  bar_->ToolBar()->NextButton()->click();

  const std::vector<std::string> wanted = {"39:",    "47:" + deck.url, "46:1",  "48:0,1",
                                           "48:1,0", "14:1",           "48:1,1"};
  std::vector<std::string> records;
  EXPECT_TRUE(WaitUntilOffThread([&] {
    records = StudentRecords();
    return InOrder(records, wanted);
  })) << ::testing::PrintToString(records);
}

}  // namespace
