/*
 * Runs whole lessons through the real data channels against a local development service that also
 * plays the student. StartLesson wires a ClassManager and a ClassOnlineManager to the channel
 * under test, and RunLesson or the test body sends commands and asks for a synchronisation.
 * Callbacks arriving on several threads turn into short texts through Hear, and the test thread
 * waits for them with Heard. The service process is shared by the suite, while the hub, the
 * manager and the heard texts belong to one test. A channel has to be joined, and its student
 * present, before the course starts.
 */
#include <QDir>
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/user_folders.h"
#include "foundation/json_parse.h"
#include "foundation/task_post.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/rts_manager.h"
#include "im_sdk_test_start.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "platform/agora_signal/i_agora_api.h"
#include "platform/nim/nim_http.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/channel/agora_data_channel.h"
#include "rtc/channel/nim_data_channel.h"
#include "rtc/channel/socket_data_channel.h"
#include "service/websocket/web_socket_client.h"
#include "tests/support/common_log_lines.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"
#include "tests/support/demo_data.h"

namespace {

// A NetEase call's session carries data and audio/video.
constexpr int kRtsDataAndMedia = 5;
// The form in which the third stroke of the tablet lesson comes back: type 3 with 0.3 for both
// coordinates, written to six decimals.
constexpr char kLastStroke[] = "3:0.300000,0.300000;";

// Keeps the course-command and websocket threads running from before the first test until after
// the last, so no test has to start or stop them.
class LessonThreads : public ::testing::Environment {
public:
  void SetUp() override {
    threads_.StartThreads(TaskThreadBit(kThreadCourseCommand) | TaskThreadBit(kThreadWebsocket));
  }
  void TearDown() override { threads_.StopAllThreads(); }

private:
  BaseThreadManager threads_;
};

// The variable exists for its initialiser, which registers the step during static initialisation.
// The environment has to be added before the tests run, and googletest takes ownership of it, so
// nothing here deletes it.
const bool kThreadRegistered = RegisterTestSetUp(
    TestSetUpPhase::kBeforeTests, [] { ::testing::AddGlobalTestEnvironment(new LessonThreads); });

// A teacher's lesson on each vendor's data channel against the development
// service, with its simulated student in the channel: the lesson core sends
// through the real channel, hands what arrives to the course-command thread and
// synchronises from the service's record of the channel.
class LessonHubTest : public ::testing::Test {
protected:
  // The service goes first because the control connection, the port and the CA file all come from
  // it. Both the HTTP layer and the websocket client must be given that CA file before a test
  // opens a TLS connection to localhost.
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess();
    ASSERT_TRUE(service_->started());
    control_ = new DevServiceControl(*service_);
    nim_http_init();
    nim_http_set_ca_file(service_->caFile().c_str());
    easywsclient::WebSocketsOptions options;
    options.caFile = service_->caFile();
    WebSocketClient::GetInstance()->SetOptions(options);
    Post("/_control/hub/reply_delay", R"({"ms":0})");
  }
  static void TearDownTestSuite() {
    nim_http_uninit();
    // The control object was built on the service, so it is deleted before it.
    delete control_;
    delete service_;
  }
  // The send loop stops before anything is destroyed. The manager goes before the hub because its
  // ports hold a raw pointer to the hub. The hub is null when a test ended before StartLesson.
  void TearDown() override {
    if (hub_) {
      hub_->StopSendLoop();
    }
    manager_.reset();
    hub_.reset();
  }

  static std::string HubUrl() {
    return "wss://localhost:" + std::to_string(service_->port()) + "/hub";
  }
  static Json::Value Post(const std::string& path, const std::string& body) {
    return control_->PostJson(path, body);
  }
  static Json::Value Get(const std::string& path) { return control_->GetJson(path); }
  // A channel of its own for each run: the service keeps every channel's record.
  static std::string FreshChannel(const std::string& stem) {
    // Counted over the whole process, so tests with different stems, or a repeated test, still get
    // distinct names: "call-e2e-agora-1", then "call-e2e-nim-2".
    static int runs = 0;
    return stem + "-" + std::to_string(++runs);
  }
  static std::string Token() { return control_->HubToken(kDemoTeacher); }

  // Called from whichever thread a callback arrives on, hence the lock.
  void Hear(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(text);
  }
  // Waits for an exact text and leaves it in the list, so an equal text heard earlier in the same
  // test satisfies a later call at once. On a time-out it reports each text that did arrive, which
  // shows how far the lesson got.
  bool Heard(const std::string& text) {
    const bool heard = WaitUntil([this, text] {
      std::lock_guard<std::mutex> lock(mutex_);
      return std::find(heard_.begin(), heard_.end(), text) != heard_.end();
    });
    if (!heard) {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const std::string& line : heard_) {
        ADD_FAILURE() << "heard: " << line;
      }
    }
    return heard;
  }

  // The lesson core on the channel; received texts go through the online-lesson manager.
  void StartLesson(const std::shared_ptr<BaseDataChannel>& channel) {
    ClassManagerPorts ports = ClassManagerPorts::Default();
    // The hub asks its ports for a channel. It gets the one under test, or null when the test
    // needs none, and the second port yields no channel, so the lesson has a single way out.
    ports.data_channel = [channel] { return channel; };
    ports.socket_channel = [] { return std::shared_ptr<BaseDataChannel>(); };
    hub_ = std::make_unique<ClassManager>(ports);
    ClassOnlineManager::Ports manager_ports;
    manager_ports.hub = hub_.get();
    manager_ = std::make_unique<ClassOnlineManager>(manager_ports);
    ClassOnlineManager* manager = manager_.get();
    // Direct connections run the slots on the emitting thread, so nothing waits for an event loop
    // that the blocked test thread is not running. With the hub as context object they end when
    // the hub is destroyed.
    const auto direct = Qt::DirectConnection;
    // The two vendors deliver through different signals. Both slots pass on only what the
    // student's account sent, so no other sender's text is handled as the student's.
    QObject::connect(
        hub_.get(), &ClassManager::SignalAgoraMessageChannelReceive, hub_.get(),
        [manager](std::string, std::string account, uint32_t, std::string text) {
          if (account == kDemoStudent) {
            manager->HandleDataAsync(text);
          }
        },
        direct);
    QObject::connect(
        hub_.get(), &ClassManager::SignalNimRecDataCallback, hub_.get(),
        [manager](std::string, int, std::string uid, std::string text) {
          if (uid == kDemoStudent) {
            manager->HandleDataAsync(text);
          }
        },
        direct);
    QObject::connect(
        hub_.get(), &ClassManager::SignalCommandStuRecvCourseStart, hub_.get(),
        [this](std::string id) { Hear("started " + id); }, direct);
    QObject::connect(
        hub_.get(), &ClassManager::SignalExecuteStuDrawInfoList, hub_.get(),
        [this](std::list<DrawOpInfo> ops) {
          Hear("student strokes " + std::to_string(ops.size()));
        },
        direct);
    // Condenses a replay to its record types in order, for example "sync [2,6,37,38,39]"; a replay
    // without records gives "sync []".
    QObject::connect(
        hub_.get(), &ClassManager::SignalAnalyzeServerDataEnd, hub_.get(),
        [this](CommonCommandInfoVec records) {
          std::string types;
          for (const CommonCommandInfo& record : records) {
            types += (types.empty() ? "" : ",") + std::to_string(record.type);
          }
          Hear("sync [" + types + "]");
        },
        direct);
    // Started last, so that the slots are connected before the first command can go out.
    manager_->StartSendLoop();
  }

  // The course starts, the student draws three strokes, and the service's record
  // of the channel replays the lesson.
  void RunLesson(const std::string& record_name) {
    // SendCommand takes the addresses of its arguments, so both values need to be named variables.
    const int64_t course = 5551, start = 1700000000;
    manager_->SendCommand(TEA_START_COURSE, &course, &start);
    EXPECT_TRUE(Heard("started 5551"));
    // One text carries three commands, which must arrive as a single list of three strokes. The
    // channel count of 1 shows that the student sat in exactly one channel when sending.
    const Json::Value sent =
        Post(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/send",
             R"({"text":"25:0.1,0.1;26:0.2,0.2;27:0.3,0.3;"})");
    EXPECT_EQ(sent["channels"].asInt(), 1);
    EXPECT_TRUE(Heard("student strokes 3"));
    // The strokes sent live as types 25, 26 and 27 appear in the replay as 37, 38 and 39. The wait
    // for them above makes sure the service has recorded them before its file is fetched.
    manager_->SyncServerData(control_->Url("/tablet/external/channel/" + record_name + ".gz"));
    EXPECT_TRUE(Heard("sync [2,6,37,38,39]"));
    // The course ends; the student takes it and leaves.
    hub_->SetSyncState(ClassManager::kSyncNormal);
    manager_->SendCommand(TEA_END_COURSE, &course, nullptr);
    // The command leaves through the send loop and reaches the student later, so the service is
    // polled until the newest text is the course end.
    EXPECT_TRUE(WaitUntil([] {
      const Json::Value received =
          Get(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/received");
      // The size is tested first because on an empty list size() - 1 would wrap around.
      return received["texts"].size() > 0 &&
             received["texts"][received["texts"].size() - 1] == "8:5551;";
    }));
  }

  static DevServiceProcess* service_;
  static DevServiceControl* control_;
  std::mutex mutex_;
  std::vector<std::string> heard_;
  std::unique_ptr<ClassManager> hub_;
  std::unique_ptr<ClassOnlineManager> manager_;
};

DevServiceProcess* LessonHubTest::service_ = nullptr;
DevServiceControl* LessonHubTest::control_ = nullptr;

TEST_F(LessonHubTest, ALessonOnAnAgoraSignallingChannel) {
  // The address has to be in place before the login, which connects to it.
  agoraSdkSetHubAddress(HubUrl().c_str(), service_->caFile().c_str());
  AGLoginManager& login = AGLoginManager::GetInstance();
  login.SetAppId("sig-app");
  login.Start();
  // The callback captures this test, so it is removed at the end; otherwise a later login result
  // would reach a destroyed fixture.
  ObserverRemover remove_login = login.RegLoginResultCallback(
      [this](uint32_t, int code) { Hear("login " + std::to_string(code)); });
  login.Login("sig-app", kDemoTeacher, Token(), 0, "");
  ASSERT_TRUE(Heard("login 0"));
  auto channel = std::make_shared<AgoraDataChannel>(false);
  const std::string name = FreshChannel("call-e2e-agora");
  ChannelJoinInfo info;
  info.channel_id = name;
  info.agora.account = kDemoTeacher;
  channel->JoinChannel(
      info, [this](const std::string&, int code) { Hear("joined " + std::to_string(code)); });
  ASSERT_TRUE(Heard("joined 0"));
  // The student enters once the teacher has joined and before the lesson starts, so it is there to
  // receive the course start.
  ASSERT_EQ(Post(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/sig",
                 "{\"channel\":\"" + name + "\"}")["code"]
                .asInt(),
            200);
  StartLesson(channel);
  RunLesson(name);
  channel->LeaveChannel(nullptr);
  login.Logout();
  remove_login();
  agoraSdkSetHubAddress("", "");
}

TEST_F(LessonHubTest, ALessonInANeteaseCall) {
  nim::SDKConfig config;
  config.hub_address = HubUrl();
  config.ca_file = service_->caFile();
  ASSERT_TRUE(StartImSdkForTest(config));
  nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
  ObserverRemover remove_login =
      login->RegLoginObserver([this](const int& code) { Hear("login " + std::to_string(code)); });
  login->SetAppKey(kTestAppKey);
  login->DoLogin(kDemoTeacher, Token());
  ASSERT_TRUE(Heard("login 200"));
  // The teacher rings the student; the call's session is the lesson's data channel,
  // and the student follows it once the call connects.
  nim_comp::RtsManager* rts = nim_comp::RtsManager::GetInstance();
  ObserverRemover remove_connect = rts->RegConnectNotifyCb(
      [this](const std::string& session_id, int, int code, const std::string&) {
        Hear("connected " + session_id + " " + std::to_string(code));
      });
  std::string session;
  // The lambda stores the session and the "rang" text under one lock, so a test that has heard
  // "rang 200" also finds the session set. It appends to the list directly because Hear would lock
  // the same non-recursive mutex again and hang.
  rts->StartRts(kRtsDataAndMedia, kDemoStudent, nim_comp::RtsStartOptions(),
                [this, &session](int code, const std::string& session_id, int, const std::string&) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  session = session_id;
                  heard_.push_back("rang " + std::to_string(code));
                });
  ASSERT_TRUE(Heard("rang 200"));
  std::string name;
  {
    // The callback writes the string on another thread, so it is copied out under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    name = session;
  }
  ASSERT_TRUE(Heard("connected " + name + " 200"));
  remove_connect();
  auto channel = std::make_shared<NimDataChannel>(true);
  ChannelJoinInfo info;
  // The call is already connected at this point, so the channel is handed the existing session and
  // no join callback is waited for.
  info.joined = true;
  info.channel_id = FreshChannel("call-e2e-nim");
  info.netease.accid = kDemoStudent;
  info.netease.session_id = name;
  channel->JoinChannel(info, nullptr);
  StartLesson(channel);
  // The service files the record of a call under its session id, so that id is passed here and not
  // the channel_id above.
  RunLesson(name);
  channel->LeaveChannel(nullptr);
  // Registered before DoLogout so the result cannot be missed. The wait below lets the logout
  // finish before the observers and the SDK go.
  ObserverRemover remove_logout = login->RegLogoutObserver(
      [this](const int& reason) { Hear("logout " + std::to_string(reason)); });
  login->DoLogout(false, 1);
  EXPECT_TRUE(Heard("logout 0"));
  remove_logout();
  remove_login();
  StopImSdkForTest();
}

// The simulated student in the tablet channel takes the course start and sends
// the teacher's strokes back; the channel's record replays the lesson.
TEST_F(LessonHubTest, ALessonOnTheTabletChannel) {
  auto channel = std::make_shared<SocketDataChannel>(true);
  const std::string name = FreshChannel("call-e2e-tablet");
  ChannelJoinInfo info;
  info.channel_id = name;
  info.websocket.base_url =
      "wss://localhost:" + std::to_string(service_->port()) + "/tablet/socket/channel/";
  info.websocket.user_id = "42";
  channel->JoinChannel(
      info, [this](const std::string&, int code) { Hear("joined " + std::to_string(code)); });
  ASSERT_TRUE(Heard("joined 0"));
  ASSERT_EQ(Post("/_control/channel/" + name + "/student", "{\"user\":\"2001\"}")["student"],
            "2001");
  StartLesson(channel);
  // What the tablet channel carries reaches the lesson as the vendors' texts do.
  ClassOnlineManager* manager = manager_.get();
  // Tablet messages are JSON objects with the sender in "userId" and the command text in "msg".
  // Only user 2001, the student added above, is passed on; malformed messages and other senders
  // are dropped.
  ObserverRemover remove_heard =
      WebSocketClient::GetInstance()->AddMessageCallback([this, manager](std::string message) {
        Json::Value command;
        if (ParseJson(message, &command) && command.isObject() && command["userId"] == "2001") {
          const std::string text = command["msg"].asString();
          manager->HandleDataAsync(text);
          if (text.find(kLastStroke) != std::string::npos) {
            // Once the course-command thread has taken the copy, it is not cached by the sync.
            PostTask(kThreadCourseCommand, [this] { Hear("student copied the strokes"); });
          }
        }
      });
  const int64_t course = 5552, start = 1700000000;
  manager_->SendCommand(TEA_START_COURSE, &course, &start);
  EXPECT_TRUE(Heard("started 5552"));
  // Stroke types run from 1 to 3 and index this array as type - 1, so type 3 takes 0.3 and
  // produces the text in kLastStroke.
  const double points[] = {0.1, 0.2, 0.3};
  for (int type = TEA_DRAW_BEGIN; type <= TEA_DRAW_END; ++type) {
    manager_->SendCommand(type, &points[type - 1], &points[type - 1]);
  }
  const std::string path = "/tablet/external/channel/" + name + ".gz";
  // The strokes have to be back before the file is fetched, since the record is expected to hold
  // them twice: types 1 to 3 as the teacher sent them and again as the student returned them,
  // replayed as 22, 23, 24 each time.
  EXPECT_TRUE(Heard("student copied the strokes"));
  manager_->SyncServerData(control_->Url(path));
  EXPECT_TRUE(Heard("sync [2,6,22,23,24,22,23,24]"));
  // The callback holds a raw pointer to the manager, which TearDown destroys, so it must be gone
  // before the test ends.
  remove_heard();
  channel->LeaveChannel(nullptr);
}

// A small reply that inflates past what the reader takes is stopped at that bound,
// and nothing of it stays on the disk.
TEST_F(LessonHubTest, AnInflatingSynchronisationFileStopsAtTheReadersBound) {
  Json::Value inflated;
  inflated["inflated_mb"] = 80;
  ASSERT_TRUE(control_->Misbehave("/tablet/external/channel/inflating", "gzip", 1, inflated));
  // No channel is needed, because this test only listens for the end of the synchronisation.
  StartLesson(nullptr);
  CommonLogLines log;
  hub_->FetchServerData(control_->Url("/tablet/external/channel/inflating.gz"), "");
  // A failed download still ends the synchronisation, with an empty list, so a caller is not left
  // waiting.
  EXPECT_TRUE(Heard("sync []"));
  // The download failed at the bound; no whole file came for the reader to refuse.
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("over the bound"), std::string::npos) << line;
  }
  const QDir downloads(QString::fromStdU16String(GetClassroomCoursewareDir()));
  // Polled because the folder may be removed after the end is signalled. A hidden temporary file
  // would not be listed itself, but the folder around it would be.
  EXPECT_TRUE(WaitUntil([&downloads] {
    return downloads.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
  })) << downloads.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(" ").toStdString();
}

}  // namespace
