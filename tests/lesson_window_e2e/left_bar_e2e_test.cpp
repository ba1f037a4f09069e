#include <gtest/gtest.h>
#include <json/value.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "e2e_environment.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/channel/agora_data_channel.h"
#include "shell/startup/meta_type_list.h"

namespace {

constexpr char kTeacher[] = "t_wang_demos";
constexpr char kStudent[] = "s_lin_xiaoyu";

void Mouse(QWidget* layer, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(layer, &event);
}
// Every record the student took, in arrival order.
std::vector<std::string> StudentRecords() {
  const Json::Value received =
      Control().GetJson(std::string("/_control/hub/students/") + kStudent + "/lesson/received");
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
    RegisterMetaTypes();
    Control().Post("/_control/hub/reply_delay", R"({"ms":0})");
    agoraSdkSetHubAddress(HubUrl().c_str(), Service().caFile().c_str());
    AGLoginManager& login = AGLoginManager::GetInstance();
    login.SetAppId("sig-app");
    login.Start();
    Awaited<int> logged_in;
    remove_login_ =
        login.RegLoginResultCallback([logged_in](uint32_t, int code) { logged_in.Set(code); });
    login.Login("sig-app", kTeacher, Control().HubToken(kTeacher), 0, "");
    ASSERT_EQ(logged_in.Wait(), 0);

    channel_ = std::make_shared<AgoraDataChannel>(false);
    static int runs = 0;
    const std::string name = "left-bar-e2e-" + std::to_string(++runs);
    ChannelJoinInfo info;
    info.channel_id = name;
    info.agora.account = kTeacher;
    Awaited<int> joined;
    channel_->JoinChannel(info, [joined](const std::string&, int code) { joined.Set(code); });
    ASSERT_EQ(joined.Wait(), 0);
    ASSERT_EQ(Control().PostJson(std::string("/_control/hub/students/") + kStudent + "/lesson/sig",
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

  std::string HubUrl() const { return "wss://localhost:" + std::to_string(Service().port()) + "/hub"; }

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

}  // namespace
