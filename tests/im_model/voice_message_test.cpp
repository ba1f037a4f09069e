/*
 * Drives the ChatController singleton through recording, sending and playing voice messages, with
 * FakeVoice in place of the audio module. A test calls the controller, FakeVoice notes what it was
 * asked, and the test then plays the module's part by notifying the captured or started observers
 * on the UI-helper thread. Results come back through the observers the fixture registers, partly
 * by way of the GUI event loop, so tests wait or process events before they compare. Delayed tasks
 * are kept in a list and run by hand, so no test waits sixty seconds.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <memory>
#include <mutex>

#include "im/model/chat_controller.h"
#include "im/model/voice_access.h"
#include "foundation/literal_text.h"
#include "foundation/monotonic_time.h"
#include "foundation/task_post.h"
#include "tests/im_service/im_test_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"

namespace {

// The IM audio module as the chat controller sees it: what was asked of it.
class FakeVoice : public VoiceAccess {
public:
  bool InitAudio(const std::u16string&) override { return true; }
  bool HasCaptureDevice() override { return has_device; }
  bool StartCapture(const std::string& session_id, const std::string&, int, int volume,
                    int) override {
    // The volume is part of the noted text because the tests also check the value the controller
    // picks, as in "start stu_voice 180".
    calls.push_back("start " + session_id + " " + std::to_string(volume));
    return true;
  }
  void StopCapture(const std::string& session_id) override {
    calls.push_back("stop " + session_id);
  }
  void PlayAudio(const std::string& path, const std::string& session_id, const std::string& msg_id,
                 int) override {
    calls.push_back("play " + path + " " + session_id + " " + msg_id);
  }
  void StopPlayAudio() override { calls.push_back("stop playing"); }
  // The observers go into real lists, so a test can raise an event with Notify just as the module
  // would, with whatever code and duration the case needs.
  ObserverRemover RegStopCaptureCb(const CaptureStopped& observer) override {
    return captured.Add(observer);
  }
  ObserverRemover RegStartCaptureCb(const CaptureStarted& observer) override {
    return started.Add(observer);
  }

  bool has_device = true;
  std::vector<std::string> calls;
  ObserverList<CaptureStopped> captured;
  ObserverList<CaptureStarted> started;
};

class VoiceMessageTest : public ::testing::Test {
protected:
  // A task the controller asked to have run later, kept with its delay so that a test can check
  // the delay and choose the moment to run it.
  struct Delayed {
    std::function<void()> closure;
    int64_t delay_us;
  };

  void SetUp() override {
    // The controller is a singleton that outlives the fixture, so it gets this test's voice and
    // poster here and must let go of both in TearDown, before voice_ and delayed_ are destroyed.
    chat_->SetVoice(&voice_);
    chat_->SetDelayedPoster([this](std::function<void()> closure, int64_t delay_us) {
      delayed_.push_back({std::move(closure), delay_us});
    });
    SendingObserver observer;
    observer.OnCaptureStopped = [this] {
      // Notes whether the observer ran on the GUI thread, not merely that it ran, so one list
      // proves both the number of stops and the thread they arrive on.
      stops_on_gui_thread_.push_back(QThread::currentThread() == qApp->thread());
    };
    observer.OnAudioCreated = [this](std::string session_id, std::string path, int duration) {
      created_.push_back(session_id + " " + path + " " + std::to_string(duration));
    };
    removers_ += chat_->RegisterSendingObserver(observer);
    removers_ += chat_->RegisterAudioPlayObserver([this] { ++playback_stops_; });
  }

  void TearDown() override {
    chat_->SetVoice(nullptr);
    chat_->SetDelayedPoster(nullptr);
  }

  // Runs a delayed closure on the UI-helper thread, as the task thread would.
  void RunDelayed(size_t index) {
    // A failed ASSERT in this helper returns from the helper alone, so the calling test carries on
    // and reports its own mismatch as well.
    ASSERT_LT(index, delayed_.size());
    ASSERT_TRUE(RunOnUiHelper(delayed_[index].closure));
  }

  ChatController* chat_ = ChatController::GetInstance();
  FakeVoice voice_;
  std::vector<Delayed> delayed_;
  std::vector<bool> stops_on_gui_thread_;
  std::vector<std::string> created_;
  int playback_stops_ = 0;
  // Declared last and therefore destroyed first, before the lists and the counter that the
  // registered observers write to.
  ScopedRemovers removers_;
};

TEST_F(VoiceMessageTest, WithoutAMicrophoneNothingIsRecorded) {
  voice_.has_device = false;
  EXPECT_FALSE(chat_->StartCaptureAudio("stu_voice"));
  EXPECT_TRUE(voice_.calls.empty());
  EXPECT_TRUE(delayed_.empty());
}

TEST_F(VoiceMessageTest, TheAutomaticStopAfterSixtySecondsReachesTheInputBoxOnTheGuiThread) {
  ASSERT_TRUE(chat_->StartCaptureAudio("stu_voice"));
  ASSERT_EQ(delayed_.size(), 1u);
  // 60 seconds in microseconds, the unit of the delayed poster: 60 * 1000 * 1000.
  EXPECT_EQ(delayed_[0].delay_us, 60000000);
  RunDelayed(0);
  ASSERT_TRUE(WaitUntil([this] { return !stops_on_gui_thread_.empty(); }));
  EXPECT_EQ(stops_on_gui_thread_, std::vector<bool>{true});
  EXPECT_EQ(voice_.calls, (std::vector<std::string>{"start stu_voice 180", "stop stu_voice"}));
}

TEST_F(VoiceMessageTest, AnAutomaticStopOfAnEarlierRecordingDoesNothing) {
  ASSERT_TRUE(chat_->StartCaptureAudio("first"));
  chat_->StopCaptureAudio("first");
  ASSERT_TRUE(chat_->StartCaptureAudio("second"));
  // Entry 0 is the automatic stop of "first", which was already stopped by hand. Were it to act on
  // whatever is recording now, it would cut "second" short. Events are processed before the
  // comparison so that a wrongly posted stop would have time to show up.
  RunDelayed(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(voice_.calls,
            (std::vector<std::string>{"start first 180", "stop first", "start second 180"}));
  RunDelayed(1);
  ASSERT_TRUE(WaitUntil([this] { return voice_.calls.size() == 4; }));
  EXPECT_EQ(voice_.calls.back(), "stop second");
  // Released by hand, then the second by its automatic stop.
  EXPECT_EQ(stops_on_gui_thread_, (std::vector<bool>{true, true}));
}

TEST_F(VoiceMessageTest, OnlyFinishedRecordingsReachTheInputBox) {
  for (int code : {200, 500}) {
    ASSERT_TRUE(RunOnUiHelper([this, code] {
      voice_.captured.Notify(code, std::string("stu_voice"), std::string("m1"),
                             std::string("/tmp/a.aac"), std::string(".aac"), int64_t(100), 3200);
    }));
  }
  // The good recording is notified first and the failed one second, so waiting for one entry is
  // not enough. The extra round of events gives a wrong entry for code 500 the chance to appear
  // before the list is compared.
  ASSERT_TRUE(WaitUntil([this] { return !created_.empty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(created_, std::vector<std::string>{"stu_voice /tmp/a.aac 3200"});
}

// The clock the recordings are timed with, moved by the tests.
uint32_t g_now_ms = 0;
// A plain function over a global, since its address is what SetMillisecondCounter is given.
uint32_t FakeNowMs() { return g_now_ms; }

// A toast the controller showed since the last call, else empty.
QString ShownToast() {
  // Queued toasts have to be shown before the text can be read. Reading also uses the toast up: it
  // is hidden and its timer and animation are stopped, so the next call cannot see it again.
  QCoreApplication::processEvents();
  SToast* toast = SToast::GetInstance();
  const QString text = toast->isVisible() ? toast->MessageLabel()->text() : QString();
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
  return text;
}

// The device list names a microphone, yet none records: the teacher learns that no
// microphone was found, the animation stops, and nothing is sent.
TEST_F(VoiceMessageTest, AMicrophoneThatRecordsNothingSaysSoAndSendsNothing) {
  struct Case {
    const char* name;
    int start_code;
    int64_t held_ms;
    int stop_code;
    int recorded_ms;
    bool sent;
  };
  // Both the time held and the time recorded count. Held for 3200 ms with 400 ms recorded is
  // refused, while held for 300 ms with nothing recorded still goes on to the input box. A code
  // other than 200 from the start or the stop refuses the recording even when, as in the fourth
  // case, 3100 ms were recorded.
  const Case cases[] = {
      {"the start fails", 404, 3200, 0, 0, false},
      {"a long press records nothing", 200, 3200, 200, 0, false},
      {"a long press records a moment", 200, 3200, 200, 400, false},
      {"the recording fails", 200, 3200, 500, 3100, false},
      {"a long press records", 200, 3200, 200, 3100, true},
      // Too short for the input box, which says so itself.
      {"a short press", 200, 300, 200, 0, true},
  };
  const MonotonicTime::MillisecondCounter before = MonotonicTime::SetMillisecondCounter(&FakeNowMs);
  const QString no_microphone = QObject::tr("CHAT_FORM_MSG_BOX");
  // Called for its side effect: a toast left by an earlier test is cleared and cannot count for
  // the first case.
  ShownToast();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    created_.clear();
    stops_on_gui_thread_.clear();
    ASSERT_TRUE(chat_->StartCaptureAudio("stu_mic"));
    ASSERT_TRUE(RunOnUiHelper([&] { voice_.started.Notify(c.start_code); }));
    // Moves the clock between start and stop, so the controller sees a press of held_ms without
    // any real waiting. The clock is not reset between cases, so the difference is what counts.
    g_now_ms += static_cast<uint32_t>(c.held_ms);
    chat_->StopCaptureAudio("stu_mic");
    // A recording that never started reports no end.
    ASSERT_TRUE(RunOnUiHelper([&] {
      if (c.start_code == 200) {
        voice_.captured.Notify(c.stop_code, std::string("stu_mic"), std::string("m9"),
                               std::string("/tmp/m9.aac"), std::string(".aac"), int64_t(100),
                               c.recorded_ms);
      }
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(created_.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(ShownToast(), c.sent ? QString() : no_microphone);
    // The stop has to be reported in the failing cases too, or the recording animation would run
    // on.
    EXPECT_FALSE(stops_on_gui_thread_.empty());
  }
  // The counter is shared by the whole executable, so the one found at the start is put back.
  MonotonicTime::SetMillisecondCounter(before);
}

TEST_F(VoiceMessageTest, AVoiceWithALocalFilePlaysItAfterStoppingTheOneBefore) {
  AudioBubbleInfo bubble;
  bubble.session_id = "stu_voice";
  bubble.message_id = "m2";
  bubble.local_path = u"/tmp/m2.aac";
  chat_->PlayAudioMessage(bubble);
  // The stop is sent although nothing is playing, and it is what raises playback_stops_ to 1.
  EXPECT_EQ(voice_.calls,
            (std::vector<std::string>{"stop playing", "play /tmp/m2.aac stu_voice m2"}));
  EXPECT_EQ(playback_stops_, 1);
}

// A failed download also says that another click tries again.
TEST_F(VoiceMessageTest, ADownloadedVoicePlaysAndAFailedDownloadPlaysNothingAndStopsTheAnimation) {
  struct Case {
    std::string fetched;
    std::vector<std::string> calls;
    int playback_stops;
    bool toast;
  };
  // A successful fetch counts one playback stop, the one made before playing. A failed fetch,
  // given as an empty path, counts a second that ends the animation of the clicked bubble.
  const Case cases[] = {
      {"/tmp/got.aac", {"stop playing", "play /tmp/got.aac stu_voice m3"}, 1, false},
      {"", {"stop playing"}, 2, true},
  };
  SToast* toast = SToast::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fetched);
    // A toast that an earlier test queued must not count as this case's.
    QCoreApplication::processEvents();
    toast->hide();
    voice_.calls.clear();
    playback_stops_ = 0;
    std::vector<std::string> names;
    chat_->SetVoiceFetcher([&](const std::string& url, const std::string&, const std::string& name,
                               const std::string& suffix,
                               std::function<void(const std::string&)> done) {
      // The file is named by the time in milliseconds.
      const bool digits =
          !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
      // A name made of digits is replaced by a fixed mark, so the expected text does not depend on
      // the clock. Any other name is kept and makes the comparison fail readably.
      names.push_back(url + " " + (digits ? "<ms>" : name) + suffix);
      // Answers later and from the UI-helper thread, as a download would, instead of calling done
      // inside the fetcher. The path is copied into the task.
      PostTask(kThreadUiHelper, [done, fetched = c.fetched] { done(fetched); });
    });
    AudioBubbleInfo bubble;
    bubble.session_id = "stu_voice";
    bubble.message_id = "m3";
    bubble.url = "https://files.example/m3";
    chat_->PlayAudioMessage(bubble);
    // Both counts are awaited because the calls alone may be complete too early: in the failed
    // case "stop playing" is the sole call and is noted before the answer arrives, so the second
    // playback stop is the real signal.
    ASSERT_TRUE(WaitUntil([&] {
      return voice_.calls.size() == c.calls.size() && playback_stops_ == c.playback_stops;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(voice_.calls, c.calls);
    EXPECT_EQ(names, std::vector<std::string>{"https://files.example/m3 <ms>.aac"});
    EXPECT_EQ(toast->isVisible(), c.toast);
    if (c.toast) {
      EXPECT_EQ(toast->MessageLabel()->text(), GetLiteralText("voice_failed_click_retry"));
    }
  }
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
}

}  // namespace
