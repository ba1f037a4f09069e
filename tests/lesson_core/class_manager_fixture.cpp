/*
 * Builds a ClassManager on fake channels and a recording download port, and turns the signals it
 * listens to into lines of text that tests can compare in order. The ports look the channels up on
 * each call, so a test can swap one while the hub lives. mutex_ guards the channels, the heard
 * lines and the downloads, because hub work runs on task threads too. Tick moves the test clock
 * and then drains a task thread and the GUI queue.
 */
#include "class_manager_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QThread>

#include "foundation/task_post.h"
#include "tests/support/test_task_threads.h"

namespace {

// The send tick and the synchronisation time-out come due only when a test
// advances the clock.
const bool kThreadsStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper) |
                                                         TaskThreadBit(kThreadCourseCommand));

// Lists the types in order: "[3,5]" for two operations, "[]" for none.
std::string Ops(const std::list<DrawOpInfo>& ops) {
  std::string text;
  for (const DrawOpInfo& op : ops) {
    text += (text.empty() ? "" : ",") + std::to_string(op.type);
  }
  return "[" + text + "]";
}

std::string Types(const CommonCommandInfoVec& records) {
  std::string text;
  for (const CommonCommandInfo& record : records) {
    text += (text.empty() ? "" : ",") + std::to_string(record.type);
  }
  return "[" + text + "]";
}

}  // namespace

// Delivers queued calls to objects of the calling thread, so it belongs on the GUI thread. Other
// posted events, deferred deletes among them, stay in the queue.
void RunGuiQueue() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

ClassManagerFixture::ClassManagerFixture() {
  ClassManagerPorts ports;
  ports.data_channel = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
  };
  ports.socket_channel = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return socket_;
  };
  ports.fetch = [this](const std::string& url, const std::string& folder,
                       ClassManagerPorts::FetchDone done) {
    // Looked up at the moment of the request, so the record tells whether the folder was there
    // before the download began.
    const bool folder_made = QDir(QString::fromStdString(folder)).exists();
    const bool on_gui_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
    std::lock_guard<std::mutex> lock(mutex_);
    // The hub takes a finished download up on the GUI thread: a test's completion
    // is heard before it returns.
    downloads_.push_back({url, folder,
                          [done](const std::string& path) {
                            done(path);
                            RunGuiQueue();
                          },
                          folder_made, on_gui_thread});
  };
  hub_ = std::make_unique<ClassManager>(ports);
  // A direct connection runs Hear at once on the emitting thread. The lines keep the order of the
  // signals without an event loop, but Hear must lock.
  const auto direct = Qt::DirectConnection;
  ClassManager* hub = hub_.get();
  QObject::connect(
      hub, &ClassManager::SignalExecuteTeaDrawInfoList, hub,
      [this](std::list<DrawOpInfo> ops) { Hear("T" + Ops(ops)); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalExecuteStuDrawInfoList, hub,
      [this](std::list<DrawOpInfo> ops) { Hear("S" + Ops(ops)); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalCameraState, hub,
      [this](CommonCommandInfoVec records) { Hear("cam" + Types(records)); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalAnalyzeServerDataEnd, hub,
      [this](CommonCommandInfoVec records) { Hear("sync" + Types(records)); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalCommandTeaChangePage, hub,
      [this](One2OneCoursewareType type, int page) {
        Hear("page " + std::to_string(type) + " " + std::to_string(page));
      },
      direct);
  QObject::connect(
      hub, &ClassManager::SignalCommandStuRecvCourseStart, hub,
      [this](std::string id) { Hear("started " + id); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalCommandSyncData, hub, [this] { Hear("sync?"); }, direct);
  QObject::connect(
      hub, &ClassManager::SignalAgoraMessageChannelReceive, hub,
      [this](std::string channel, std::string account, uint32_t uid, std::string text) {
        Hear("agora " + channel + " " + account + " " + std::to_string(uid) + " " + text);
      },
      direct);
  QObject::connect(
      hub, &ClassManager::SignalNimRecDataCallback, hub,
      [this](std::string session, int type, std::string uid, std::string data) {
        Hear("nim " + session + " " + std::to_string(type) + " " + uid + " " + data);
      },
      direct);
  QObject::connect(
      hub, &ClassManager::SignalAgoraSignallingChannelJoinCb, hub,
      [this](std::string channel) { Hear("joined " + channel); }, direct);
}

ClassManagerFixture::~ClassManagerFixture() {
  // The loop stops first so that it queues no further work behind the flushes, and the hub goes
  // last because queued tasks may still use it.
  if (hub_) {
    hub_->StopSendLoop();
  }
  // No task of this hub is left running on the threads the next test shares.
  FlushTaskThread(kThreadCourseCommand);
  FlushTaskThread(kThreadUiHelper);
  hub_.reset();
}

void ClassManagerFixture::SetDataChannel(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both kinds of channel write to the same log_, which keeps their entries in one sequence.
  data_ = std::make_shared<FakeDataChannel>("data", id, log_);
}

void ClassManagerFixture::SetSocketChannel() {
  std::lock_guard<std::mutex> lock(mutex_);
  socket_ = std::make_shared<FakeDataChannel>("socket", "tablet", log_);
}

// Only the given thread is drained; work that comes due on another may still be waiting on return.
// The GUI queue runs last to pick up what the tasks posted to it.
void ClassManagerFixture::Tick(int64_t us, int thread_number) {
  TaskThreadTestClock().Advance(us);
  // The loop runs one due delayed task after each posted one: the second flush
  // comes after whatever the advance made due.
  FlushTaskThread(thread_number);
  FlushTaskThread(thread_number);
  RunGuiQueue();
}

std::vector<std::string> ClassManagerFixture::Heard() {
  std::lock_guard<std::mutex> lock(mutex_);
  return heard_;
}

void ClassManagerFixture::Hear(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  heard_.push_back(text);
}

std::vector<ClassManagerFixture::Download> ClassManagerFixture::Downloads() {
  // Downloads start on the UI-helper thread.
  FlushTaskThread(kThreadUiHelper);
  // The lock must come after the flush: the fetch port takes mutex_ on the helper thread, and
  // waiting for that thread with the mutex held would never end.
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy lets the test run a completion without holding mutex_, which Hear needs if the
  // completion makes the hub signal.
  return downloads_;
}
