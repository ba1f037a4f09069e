/*
 * Drives a ClassManager hub on fake channels and a fake download, with time moved only by the test
 * clock. Commands enter through SendCommand and leave on the course-command thread when a Tick
 * makes a send due; the shared log shows what left and in which order. Received texts enter
 * through HandleCommandText, and Heard() lists what the hub emitted for them. A synchronisation
 * starts with FetchServerData and ends when a test calls the download's completion or advances the
 * clock to the time-out; records that arrive in between are held back.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "class_manager_fixture.h"
#include "foundation/task_post.h"
#include "lesson/core/sync_file.h"
#include "im/service/manager/rts_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "sync_file_record.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_task_threads.h"

namespace {

using Texts = std::vector<std::string>;

// Advancing the clock by this much makes one turn of the send loop due, so the tests count sends
// in ticks.
const int64_t kTick = ClassManager::kSendIntervalUs;

// The hub gets pointers to this call's own parameters, so it has to read both numbers before
// SendCommand returns.
void Stroke(ClassManager* hub, int type, double x, double y) { hub->SendCommand(type, &x, &y); }

// Commands given within one interval are joined into one text, and both channels get that same
// text. Both fakes write to one log, which is how the socket-before-data order can be checked.
TEST_F(ClassManagerFixture, SendsOneTextPerTickSocketChannelFirst) {
  SetDataChannel("chan");
  SetSocketChannel();
  hub_->StartSendLoop();
  Stroke(hub_.get(), 1, 0.5, 0.25);
  Stroke(hub_.get(), 2, 0.75, 0.25);
  Tick(kTick, kThreadCourseCommand);
  EXPECT_EQ(log_->Sent(), (Texts{"socket 1:0.500000,0.250000;2:0.750000,0.250000;",
                                 "data 1:0.500000,0.250000;2:0.750000,0.250000;"}));
  // Nothing was queued since the last tick, so the count stays at the two texts already sent.
  Tick(kTick, kThreadCourseCommand);
  EXPECT_EQ(log_->Sent().size(), 2u);
}

// A tick that finds no channel must leave the queue alone. Commands 18 and 16 are given a tick
// apart, and both leave, in that order, as one text on the first tick after the channel appears.
TEST_F(ClassManagerFixture, KeepsTheTextUntilADataChannelExists) {
  hub_->StartSendLoop();
  hub_->SendCommand(18, nullptr, nullptr);
  Tick(kTick, kThreadCourseCommand);
  hub_->SendCommand(16, nullptr, nullptr);
  Tick(kTick, kThreadCourseCommand);
  EXPECT_TRUE(log_->Sent().empty());
  SetDataChannel("chan");
  Tick(kTick, kThreadCourseCommand);
  EXPECT_EQ(log_->Sent(), (Texts{"data 18:;16:;"}));
}

// A data channel whose first send waits, on the sending thread, until the test lets it go.
class HeldDataChannel : public FakeDataChannel {
public:
  explicit HeldDataChannel(std::shared_ptr<Log> log) : FakeDataChannel("data", "chan", log) {}

  void SendData(const std::string& text) override {
    // exchange returns the old value, so only the first send blocks and later ones go straight to
    // the log. The held text is logged after the release, not when the send begins.
    if (!held_.exchange(true)) {
      entered_.set_value();
      released_.get_future().wait();
    }
    FakeDataChannel::SendData(text);
  }
  // The bound turns a send that never starts into a failed expectation instead of a hang.
  bool WaitEntered() {
    return entered_future_.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
  }
  // Call it once per held send: a promise can be set only once, and without the call the sending
  // thread stays blocked.
  void Release() { released_.set_value(); }

private:
  std::atomic<bool> held_{false};
  std::promise<void> entered_;
  // Taken once at construction because get_future may be called only once per promise. It must
  // stay declared after entered_, since members are initialised in declaration order.
  std::future<void> entered_future_ = entered_.get_future();
  std::promise<void> released_;
};

// A hub whose first tick sends command 18 on a held data channel.
class HeldSendFixture : public ClassManagerFixture {
protected:
  // Returns once the send is under way on the course-command thread.
  std::shared_ptr<HeldDataChannel> StartHeldSend() {
    auto held = std::make_shared<HeldDataChannel>(log_);
    {
      // The held channel is in place before the loop starts, so the very first tick already sends
      // on it.
      std::lock_guard<std::mutex> lock(mutex_);
      data_ = held;
    }
    hub_->StartSendLoop();
    hub_->SendCommand(18, nullptr, nullptr);
    // Tick would wait for the send to finish while the send waits for the test, so the clock is
    // advanced by hand and WaitEntered does the waiting.
    TaskThreadTestClock().Advance(kTick);
    PostTask(kThreadCourseCommand, [] {});
    EXPECT_TRUE(held->WaitEntered());
    return held;
  }
};

// The GUI thread may destroy the hub while its send runs on the course-command thread.
TEST_F(HeldSendFixture, ASendUnderWayOutlivesTheHub) {
  const std::shared_ptr<HeldDataChannel> held = StartHeldSend();
  // The send is still blocked here and is released only afterwards, so a hub destructor that
  // waited for it would hang.
  hub_.reset();
  held->Release();
  FlushTaskThread(kThreadCourseCommand);
  EXPECT_EQ(log_->Sent(), (Texts{"data 18:;"}));
}

// A command given while the tick's send is still under way neither waits for that
// send (the GUI thread gives commands) nor rides on it: it leaves with the next tick.
TEST_F(HeldSendFixture, CommandsDoNotWaitForASendUnderWay) {
  const std::shared_ptr<HeldDataChannel> held = StartHeldSend();
  ClassManager* hub = hub_.get();
  // The command is given from another thread, so that a SendCommand that blocks shows as a
  // time-out rather than freezing the test.
  std::future<void> given =
      std::async(std::launch::async, [hub] { hub->SendCommand(16, nullptr, nullptr); });
  // The result is only stored here and checked further down: the send must be released first,
  // whatever the outcome, or neither thread could finish.
  const bool returned = given.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  held->Release();
  given.wait();
  FlushTaskThread(kThreadCourseCommand);
  EXPECT_TRUE(returned);
  EXPECT_EQ(log_->Sent(), (Texts{"data 18:;"}));
  Tick(kTick, kThreadCourseCommand);
  EXPECT_EQ(log_->Sent(), (Texts{"data 18:;", "data 16:;"}));
}

// The tick while stopped shows that nothing is sent; the one after the restart shows that the
// queue was emptied, not just paused.
TEST_F(ClassManagerFixture, StopDropsWhatWasQueued) {
  SetDataChannel("chan");
  hub_->StartSendLoop();
  hub_->SendCommand(18, nullptr, nullptr);
  hub_->StopSendLoop();
  Tick(kTick, kThreadCourseCommand);
  hub_->StartSendLoop();
  Tick(kTick, kThreadCourseCommand);
  EXPECT_TRUE(log_->Sent().empty());
}

// The first three texts hold a semicolon, a comma in the first of two arguments, and a line break.
// None may leave any trace, while the valid command after them still goes out.
TEST_F(ClassManagerFixture, RefusedTextsQueueNothing) {
  SetDataChannel("chan");
  hub_->StartSendLoop();
  hub_->SendCommand(6, "http://a/b.png;8:1", nullptr);
  hub_->SendCommand(49, "a,b", "c");
  hub_->SendCommand(30, "x\r\ny", nullptr);
  hub_->SendCommand(6, "http://a/b.png", nullptr);
  Tick(kTick, kThreadCourseCommand);
  EXPECT_EQ(log_->Sent(), (Texts{"data 6:http://a/b.png;"}));
}

// The first message comes before any channel is set and is lost. With "chan" current, events of
// "other" are ignored. Cached messages are still passed on live, and the replay repeats the two
// messages but not the join.
TEST_F(ClassManagerFixture, PassesOnlyTheCurrentChannelsEventsAndReplaysTheCache) {
  AGSignallingChannelManager& agora = AGSignallingChannelManager::GetInstance();
  nim_comp::RtsManager* nim = nim_comp::RtsManager::GetInstance();
  agora.NotifyChannelMessage("chan", "s1", 7, "lost");
  SetDataChannel("chan");
  hub_->BeginCacheMessages();
  agora.NotifyChannelMessage("other", "s1", 7, "12:1;");
  nim->OnRecData("other", 1, "u", "12:1;");
  agora.NotifyChannelJoined("other");
  agora.NotifyChannelMessage("chan", "s1", 7, "a");
  nim->OnRecData("chan", 1, "u", "b");
  agora.NotifyChannelJoined("chan");
  const Texts live = {"agora chan s1 7 a", "nim chan 1 u b", "joined chan"};
  EXPECT_EQ(Heard(), live);
  hub_->ReplayCachedMessages();
  Texts replayed = live;
  replayed.push_back("agora chan s1 7 a");
  replayed.push_back("nim chan 1 u b");
  EXPECT_EQ(Heard(), replayed);
  // Caching ended with the replay.
  agora.NotifyChannelMessage("chan", "s1", 7, "c");
  // Message "c" was heard once, live. A second replay adds nothing, so the total is 5 + 1 = 6.
  hub_->ReplayCachedMessages();
  EXPECT_EQ(Heard().size(), replayed.size() + 1);
}

// A change of kind closes a batch, so 1, 25, 2 gives three emissions. Camera records 54 and 55 are
// gathered and come after the rest of their text, and the request 53 is reported ahead of the
// start record 12 that precedes it.
TEST_F(ClassManagerFixture, ExecutesInOrderAcrossKinds) {
  hub_->HandleCommandText("1:0.1,0.1;25:0.2,0.2;2:0.3,0.3;");
  hub_->HandleCommandText("1:0.1,0.1;5:4;2:0.3,0.3;");
  hub_->HandleCommandText("54:1,1;1:0.1,0.1;55:2;");
  hub_->HandleCommandText("12:98765;53:1;");
  EXPECT_EQ(Heard(), (Texts{"T[1]", "S[1]", "T[2]", "T[1]", "page 0 4", "T[2]", "T[1]",
                            "cam[54,55]", "sync?", "started 98765"}));
}

TEST_F(ClassManagerFixture, TimeOutHandsOverTheRecordsReceivedRenumbered) {
  SetDataChannel("chan");
  hub_->StartSendLoop();
  hub_->FetchServerData("https://files/chan.gz", "");
  ASSERT_EQ(Downloads().size(), 1u);
  EXPECT_EQ(Downloads()[0].url, "https://files/chan.gz");
  // Given during the synchronisation, this command is dropped and not postponed: the tick at the
  // end still finds nothing to send.
  hub_->SendCommand(18, nullptr, nullptr);
  hub_->HandleCommandText("1:0.5,0.5;53:1;7:1,2;");
  // One microsecond short of the limit nothing may be handed over; the next microsecond brings the
  // records. Types 1 and 7 become 22 and 2, and the request 53 is left out.
  Tick(ClassManager::kSyncTimeoutUs - 1, kThreadUiHelper);
  EXPECT_TRUE(Heard().empty());
  Tick(1, kThreadUiHelper);
  EXPECT_EQ(Heard(), (Texts{"sync[22,2]"}));
  // The download that finishes late is ignored, and nothing was sent meanwhile.
  const std::string late = SyncRecord("16:;");
  Downloads()[0].done(
      WriteTestFile("late.gz", QByteArray(late.data(), static_cast<int>(late.size())))
          .toStdString());
  EXPECT_EQ(Heard(), (Texts{"sync[22,2]"}));
  Tick(kTick, kThreadCourseCommand);
  EXPECT_TRUE(log_->Sent().empty());
}

TEST_F(ClassManagerFixture, TheDownloadFolderIsMadeOffTheGuiThreadBeforeTheDownload) {
  hub_->FetchServerData("https://files/chan.gz", "");
  ASSERT_EQ(Downloads().size(), 1u);
  EXPECT_TRUE(Downloads()[0].folder_made);
  EXPECT_FALSE(Downloads()[0].on_gui_thread);
}

// The time-out comes due on the helper thread, but the hand-over is queued to the GUI thread.
// Destroying the hub between the two steps must turn the queued call into nothing.
TEST_F(ClassManagerFixture, ATimeOutDueAsTheHubGoesNeverReachesIt) {
  hub_->FetchServerData("https://files/chan.gz", "");
  hub_->HandleCommandText("17:;");
  TaskThreadTestClock().Advance(ClassManager::kSyncTimeoutUs);
  // Due on the UI-helper thread, which must not touch the hub.
  ASSERT_TRUE(RunDueTasksAlone(kThreadUiHelper));
  EXPECT_TRUE(Heard().empty());
  hub_.reset();
  RunGuiQueue();
  EXPECT_TRUE(Heard().empty());
}

// Reading starts at the mark that carries the tag 42, so the 16 before it is missing from the
// result. Type 25 gives 37, and the held-back 18 follows as 32; the request 53 and the record made
// with 3 yield nothing.
TEST_F(ClassManagerFixture, DownloadedFileComesBeforeTheRecordsHeldBack) {
  const std::string data = SyncRecord("16:;") + SyncRecord("vexa-42-start") +
                           SyncRecord("25:0.5,0.5;53:1;") + SyncRecord("4:0097db", 3);
  const std::string path =
      WriteTestFile("chan.gz", QByteArray(data.data(), static_cast<int>(data.size())))
          .toStdString();
  hub_->FetchServerData("https://files/chan.gz", "42");
  hub_->HandleCommandText("18:;");
  Downloads()[0].done(path);
  EXPECT_EQ(Heard(), (Texts{"sync[37,32]"}));
  // The time-out that follows finds the synchronisation ended.
  Tick(ClassManager::kSyncTimeoutUs, kThreadUiHelper);
  EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(ClassManagerFixture, AFailedMissingOrOversizedDownloadHandsOverOnlyTheHeldBack) {
  const QString big = WriteTestFile("big.gz", "x");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(SyncFile::kMaxFileBytes + 1));
  file.close();
  // An empty path, a path with no file and a file one byte over the limit must all end alike: only
  // the held-back 17 is handed over, as 31.
  for (const std::string& path :
       {std::string(), std::string("/nonexistent/x.gz"), big.toStdString()}) {
    hub_->FetchServerData("https://files/chan.gz", "");
    hub_->HandleCommandText("17:;");
    Downloads().back().done(path);
    hub_->SetSyncState(ClassManager::kSyncNormal);
  }
  EXPECT_EQ(Heard(), (Texts{"sync[31]", "sync[31]", "sync[31]"}));
}

// A synchronisation file is read once: its folder goes whether the file was read,
// refused for its size or never came.
TEST_F(ClassManagerFixture, TheDownloadsFolderGoesOnceItsFileIsReadOrRefused) {
  const std::string record = SyncRecord("17:;");
  // The sizes choose the case: -1 makes no file and passes an empty path, 0 keeps the record as
  // written, and the last stretches the file one byte past the limit.
  for (const int64_t size : {int64_t{-1}, int64_t{0}, SyncFile::kMaxFileBytes + 1}) {
    SCOPED_TRACE(size);
    hub_->FetchServerData("https://files/chan.gz", "");
    const Download download = Downloads().back();
    const QString folder = QString::fromStdString(download.folder);
    ASSERT_TRUE(QDir(folder).exists());
    std::string path;
    if (size >= 0) {
      QFile file(QDir(folder).filePath("chan.gz"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(record.data(), static_cast<qint64>(record.size()));
      ASSERT_TRUE(size == 0 || file.resize(size));
      path = file.fileName().toStdString();
    }
    download.done(path);
    EXPECT_FALSE(QDir(folder).exists());
    hub_->SetSyncState(ClassManager::kSyncNormal);
  }
  EXPECT_EQ(Heard(), (Texts{"sync[]", "sync[31]", "sync[]"}));
}

// After a hand-over the state is not yet normal, so 16 is not executed, and it is not in the
// second hand-over either. Once the state is set to normal, 18 is executed at once as operation 5.
TEST_F(ClassManagerFixture, RecordsAfterTheHandOverWaitForTheNextFetch) {
  hub_->FetchServerData("https://files/chan.gz", "");
  Downloads()[0].done(std::string());
  hub_->HandleCommandText("16:;");
  EXPECT_EQ(Heard(), (Texts{"sync[]"}));
  hub_->SetSyncState(ClassManager::kSyncNormal);
  hub_->HandleCommandText("18:;");
  hub_->FetchServerData("https://files/chan.gz", "");
  Downloads()[1].done(std::string());
  EXPECT_EQ(Heard(), (Texts{"sync[]", "T[5]", "sync[]"}));
}

}  // namespace
