/*
 * Runs the AudioManager singleton against a fake audio device and checks what it reports to its
 * observers and what it asks of the device. The fake is handed over once for the whole suite as a
 * table of C functions. Starting returns a code at once, while the end of a recording or playback
 * is held back until the test calls FinishRecording or FinishPlaying. The observers turn each
 * report into a line of text in heard_, and the tests compare those lines and the device's call
 * list in order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "im/service/manager/audio_manager.h"
#include "im_driver_fixture.h"
#include "platform/nim/nim_audio.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::AudioManager;

// An audio device without sound: a recording writes a few bytes, and a test
// ends recordings and playbacks when it likes, from a thread of its own.
class FakeAudioDevice {
public:
  // One object for the whole run, because the manager is given a pointer to its table once, while
  // a new fixture is made for every test.
  static FakeAudioDevice& Get() {
    static FakeAudioDevice fake;
    return fake;
  }
  const nim_audio_device* Device() const { return &device_; }

  // The codes the device answers to the next start, to be set before starting. SetUp puts both
  // back to 200, so a failure chosen by one test does not reach the next.
  int start_capture_code = 200;
  int start_play_code = 200;

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.clear();
  }
  // Ends the stopped recording with its file complete.
  void FinishRecording(int duration_ms) {
    nim_audio_device_cb done;
    const void* data;
    std::string path;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Taking the callback out leaves null behind, so one stop can be finished once and a second
      // call fails the check below. The lock is released before the callback runs, because the
      // manager may call the device again from inside it and Note needs the same lock.
      done = std::exchange(capture_done_, nullptr);
      data = capture_data_;
      path = capture_path_;
    }
    ASSERT_NE(done, nullptr);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Eight bytes, matching the file_size in the JSON below. The file is written and closed before
    // the callback, so whoever hears of the end finds it complete.
    file.write("AAC!AAC!");
    file.close();
    const std::string json =
        "{\"file_size\": 8, \"duration\": " + std::to_string(duration_ms) + "}";
    // The callback comes from a thread other than the test's, as from a real device. Joining it
    // means the callback has returned by the time this method does, though reports passed on to
    // other threads may still be under way.
    std::thread([done, data, json] { done(200, json.c_str(), data); }).join();
  }
  void FinishPlaying(int code) {
    nim_audio_device_cb ended;
    const void* data;
    {
      std::lock_guard<std::mutex> guard(lock_);
      ended = std::exchange(play_ended_, nullptr);
      data = play_data_;
    }
    ASSERT_NE(ended, nullptr);
    std::thread([ended, data, code] { ended(code, "{}", data); }).join();
  }

private:
  FakeAudioDevice() {
    // The table holds plain function pointers, so the lambdas capture nothing and find the fake
    // through the context pointer set here.
    device_.context = this;
    device_.start_capture = [](void* context, const char* path, int volume) {
      auto* self = static_cast<FakeAudioDevice*>(context);
      // Note comes before the guard because it locks the same mutex, which is not recursive:
      // calling it with the guard held would deadlock.
      self->Note("capture " + std::to_string(volume));
      std::lock_guard<std::mutex> guard(self->lock_);
      self->capture_path_ = path;
      return self->start_capture_code;
    };
    device_.stop_capture = [](void* context, nim_audio_device_cb done, const void* data) {
      auto* self = static_cast<FakeAudioDevice*>(context);
      self->Note("stop capture");
      std::lock_guard<std::mutex> guard(self->lock_);
      // The callback is stored and not called, which keeps the recording unfinished until the test
      // decides otherwise.
      self->capture_done_ = done;
      self->capture_data_ = data;
    };
    device_.cancel_capture = [](void* context) {
      static_cast<FakeAudioDevice*>(context)->Note("cancel capture");
    };
    device_.start_play = [](void* context, const char* path, nim_audio_device_cb ended,
                            const void* data) {
      auto* self = static_cast<FakeAudioDevice*>(context);
      // Paths with .aac are shortened to "aac", since the temporary folder has a different name on
      // each run. Another path is noted in full and would stand out in the comparison.
      self->Note(std::string("play ") + (std::strstr(path, ".aac") != nullptr ? "aac" : path));
      std::lock_guard<std::mutex> guard(self->lock_);
      self->play_ended_ = ended;
      self->play_data_ = data;
      return self->start_play_code;
    };
    device_.stop_play = [](void* context) {
      static_cast<FakeAudioDevice*>(context)->Note("stop play");
    };
    // The list holds a number among the names to show that entries that are not strings are left
    // out. The fake keeps no pointer to the strdup copy, so releasing it falls to the caller.
    device_.capture_devices = [](void*) { return strdup("[\"Mic A\", \"麦克风\", 7]"); };
  }
  void Note(const std::string& call) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(call);
  }

  nim_audio_device device_{};
  std::mutex lock_;
  std::vector<std::string> calls_;
  std::string capture_path_;
  nim_audio_device_cb capture_done_ = nullptr;
  const void* capture_data_ = nullptr;
  nim_audio_device_cb play_ended_ = nullptr;
  const void* play_data_ = nullptr;
};

class AudioManagerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    // The device is set before InitAudio, so the manager has the fake from the start.
    AudioManager::GetInstance()->SetDevice(FakeAudioDevice::Get().Device());
    ASSERT_TRUE(
        AudioManager::GetInstance()->InitAudio((folder_->path() + "/audio").toStdU16String()));
  }
  static void TearDownTestSuite() {
    // The audio module is shut down first and the folder it records into is deleted afterwards.
    nim_audio::Audio::Cleanup();
    delete folder_;
  }
  void SetUp() override {
    fake_.start_capture_code = 200;
    fake_.start_play_code = 200;
    fake_.ClearCalls();
    removers_ += manager_->RegStartCaptureCb([this](const std::string& session, int code) {
      heard_.Add("started " + session + " " + std::to_string(code));
    });
    removers_ += manager_->RegStopCaptureCb(
        [this](int code, const std::string& session, const std::string& msg,
               const std::string& path, const std::string& ext, long size, int duration) {
          // Removes the temporary folder from the front of the path, so expectations can say
          // "msg1.aac". A path outside that folder stays whole and makes the comparison fail.
          const std::string root = folder_->path().toStdString() + "/audio/";
          const std::string name = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
          heard_.Add("stopped " + std::to_string(code) + " " + session + " " + msg + " " + name +
                     " " + ext + " " + std::to_string(size) + " " + std::to_string(duration));
        });
    removers_ += manager_->RegCancelAudioCb([this](const std::string& session, int code) {
      heard_.Add("cancelled [" + session + "] " + std::to_string(code));
    });
  }
  // The count is the total since the test began, not the number of new reports. After the count is
  // reached it also waits for the UI-helper thread, so a surplus report already queued there is
  // seen too. The method hides the template of the same name inside the class, hence the leading
  // :: on the type of heard_.
  bool Heard(size_t count) {
    return WaitUntil([&] { return heard_.Size() >= count; }) && WaitForUiHelper();
  }
  std::string HeardAt(size_t index) { return heard_.Values().at(index); }

  static QTemporaryDir* folder_;
  AudioManager* manager_ = AudioManager::GetInstance();
  FakeAudioDevice& fake_ = FakeAudioDevice::Get();
  ::Heard<std::string> heard_;
  ScopedRemovers removers_;
};

QTemporaryDir* AudioManagerTest::folder_ = nullptr;

TEST_F(AudioManagerTest, RecordingThenPlayingItRoundTrips) {
  ASSERT_TRUE(manager_->StartCapture("stu01", "msg1", 0, 180, 0));
  EXPECT_TRUE(manager_->IsCapturing());
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(HeardAt(0), "started stu01 200");

  ASSERT_TRUE(manager_->StopCapture("stu01"));
  // The manager counts as idle as soon as the stop is accepted, before the device has delivered
  // the file.
  EXPECT_FALSE(manager_->IsCapturing());
  fake_.FinishRecording(4200);
  ASSERT_TRUE(Heard(2));
  // The file name is built from the message id and the format, msg1 and aac, while the size 8 and
  // duration 4200 come from the device's JSON.
  EXPECT_EQ(HeardAt(1), "stopped 200 stu01 msg1 msg1.aac aac 8 4200");
  const std::string file = folder_->path().toStdString() + "/audio/msg1.aac";
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));

  ASSERT_TRUE(manager_->PlayAudio(file, "stu01", "msg1", 0));
  EXPECT_TRUE(manager_->IsPlaying());
  fake_.FinishPlaying(200);
  EXPECT_TRUE(WaitUntil([&] { return !manager_->IsPlaying(); }));
  // No "stop play" appears, because the playback ended by itself.
  EXPECT_EQ(fake_.Calls(), (std::vector<std::string>{"capture 180", "stop capture", "play aac"}));
}

TEST_F(AudioManagerTest, OneRecordingAtATimeAndOnlyItsSessionStopsIt) {
  ASSERT_TRUE(manager_->StartCapture("stu01", "first", 0, 180, 0));
  EXPECT_FALSE(manager_->StartCapture("stu02", "second", 0, 180, 0));
  EXPECT_FALSE(manager_->StopCapture("stu02"));
  EXPECT_FALSE(manager_->CancelAudio("stu02", ""));
  // The three refused calls must not have reached the device: the list still holds just the first
  // start.
  EXPECT_EQ(fake_.Calls(), (std::vector<std::string>{"capture 180"}));
  ASSERT_TRUE(manager_->CancelAudio("stu01", ""));
  ASSERT_TRUE(Heard(2));
  // The cancel report arrives with an empty session although the cancel named stu01.
  EXPECT_EQ(HeardAt(1), "cancelled [] 200");
  EXPECT_FALSE(manager_->IsCapturing());
  EXPECT_FALSE(QFile::exists(folder_->path() + "/audio/first.aac"));
}

TEST_F(AudioManagerTest, RefusedOrFailedStartsLeaveTheManagerIdle) {
  const struct {
    const char* name;
    const char* msg_id;
    int format;
    int device_code;
    bool answer;
  } cases[] = {
      {"no microphone", "m1", 0, 404, true},
      {"unknown format", "m2", 3, 200, false},
      {"message id with separators", "../m3", 0, 200, false},
  };
  for (const auto& c : cases) {
    fake_.start_capture_code = c.device_code;
    EXPECT_EQ(manager_->StartCapture("stu01", c.msg_id, c.format, 180, 0), c.answer) << c.name;
    EXPECT_TRUE(WaitUntil([&] { return !manager_->IsCapturing(); })) << c.name;
    // Lets the report of this case arrive before the next case changes the device code.
    ASSERT_TRUE(WaitForUiHelper());
  }
  EXPECT_EQ(heard_.Values(), (std::vector<std::string>{"started stu01 404"}));
  fake_.start_capture_code = 200;
  EXPECT_TRUE(manager_->StartCapture("stu01", "m4", 0, 180, 0));
  ASSERT_TRUE(Heard(2));
  EXPECT_TRUE(manager_->CancelAudio("stu01", ""));
  // Its reports come now, not in the next test.
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(heard_.Values(), (std::vector<std::string>{"started stu01 404", "started stu01 200",
                                                       "cancelled [] 200"}));
}

TEST_F(AudioManagerTest, PlaybackEndsOnAFailedStartAStopOrANewPlay) {
  fake_.start_play_code = 404;
  // A failed start still returns true. The failure shows when the manager falls back to idle,
  // hence the wait.
  ASSERT_TRUE(manager_->PlayAudio("/missing.aac", "stu01", "m1", 0));
  EXPECT_TRUE(WaitUntil([&] { return !manager_->IsPlaying(); }));

  fake_.start_play_code = 200;
  ASSERT_TRUE(manager_->PlayAudio("/a.aac", "stu01", "m1", 0));
  EXPECT_FALSE(manager_->StopPlayAudio("stu02"));
  EXPECT_TRUE(manager_->IsPlaying());
  ASSERT_TRUE(manager_->PlayAudio("/b.aac", "stu02", "m2", 0));
  // The new play stopped /a.aac, and that stop is reported later. Waiting here lets the late
  // report arrive, so the next check shows that it does not end the playback of /b.aac.
  ASSERT_TRUE(WaitForUiHelper());
  EXPECT_TRUE(manager_->IsPlaying());  // the first one's stop names the first message
  EXPECT_TRUE(manager_->StopPlayAudio("stu02"));
  EXPECT_FALSE(manager_->IsPlaying());
  // In order: the failed start, /a.aac, its stop forced by the next play, /b.aac and the final
  // stop. The refused stop for stu02 leaves no entry.
  EXPECT_EQ(fake_.Calls(), (std::vector<std::string>{"play aac", "play aac", "stop play",
                                                     "play aac", "stop play"}));
}

TEST_F(AudioManagerTest, CaptureDevicesArriveAsOneNulSeparatedList) {
  std::u16string devices;
  removers_ += manager_->RegEnumCaptureDeviceCb([&](int code, const std::u16string& list) {
    // Stored before the code is noted, so the list is in place once Heard(1) returns.
    devices = list;
    heard_.Add(std::to_string(code));
  });
  ASSERT_TRUE(manager_->EnumCaptureDevice());
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(HeardAt(0), "200");
  // The length is given because the text contains NULs, at which a plain literal would be cut off:
  // 5 for "Mic A", 1 NUL, 3 for the second name and 2 closing NULs make 11.
  EXPECT_EQ(devices, std::u16string(u"Mic A\0麦克风\0\0", 11));
}

}  // namespace
