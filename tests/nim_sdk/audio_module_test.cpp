/*
 * Runs the audio module's C interface against a fake device and checks what it accepts, reports
 * and leaves on disk. A request goes through the module to one of the device's lambdas, which may
 * store the callback it was given; the test then fires that callback itself, and the module's
 * report lands in the recorder slot registered for it. The fake device is shared by the whole
 * process, while the recorder belongs to a single test. The last test needs no device and checks
 * how page addresses are built.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/nim/sdk/nim_audio_api.h"
#include "sdk_recorder.h"

namespace {

namespace fs = std::filesystem;

// A device whose recordings and playbacks end when the test says; what it
// answers is set per test.
struct Device {
  std::mutex lock;
  std::string capture_path;
  nim_audio_device_cb capture_done = nullptr;
  const void* capture_data = nullptr;
  // Every playback is kept, not just the latest, so that a test can end an older one after a newer
  // has begun.
  std::vector<std::pair<nim_audio_device_cb, const void*>> plays;
  const char* devices_json = "[]";
};

Device& Fake() {
  static Device device;
  return device;
}

nim_audio_device MakeDevice() {
  nim_audio_device device{};
  device.context = &Fake();
  device.start_capture = [](void* context, const char* path, int) {
    auto* self = static_cast<Device*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    self->capture_path = path;
    // Leaves a real three-byte file behind, closed by the end of the statement, for the cancel
    // test to look for on disk.
    std::ofstream(path) << "aac";
    return 200;
  };
  device.stop_capture = [](void* context, nim_audio_device_cb done, const void* data) {
    auto* self = static_cast<Device*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    self->capture_done = done;
    self->capture_data = data;
  };
  // Touches no file, so a recording that vanishes on cancel was deleted by the module.
  device.cancel_capture = [](void*) {};
  device.start_play = [](void* context, const char*, nim_audio_device_cb ended, const void* data) {
    auto* self = static_cast<Device*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    self->plays.emplace_back(ended, data);
    return 200;
  };
  device.stop_play = [](void*) {};
  device.capture_devices = [](void* context) {
    return strdup(static_cast<Device*>(context)->devices_json);
  };
  return device;
}

class AudioModuleTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static const nim_audio_device device = MakeDevice();
    nim_audio_set_device(&device);
  }
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_audio_module_" + std::to_string(::getpid()));
    ASSERT_TRUE(nim_audio_init_module(folder_.c_str()));
    nim_audio_reg_start_play_cb("", &SdkRecorder::Callback, recorder_.Slot("start play"));
    nim_audio_reg_stop_play_cb("", &SdkRecorder::Callback, recorder_.Slot("stop play"));
    nim_audio_reg_start_capture_cb("", &SdkRecorder::Callback, recorder_.Slot("start capture"));
    nim_audio_reg_stop_capture_cb("", &SdkRecorder::Callback, recorder_.Slot("stop capture"));
    nim_audio_reg_cancel_audio_cb("", &SdkRecorder::Callback, recorder_.Slot("cancel"));
    nim_audio_reg_enum_capture_device_cb("", &SdkRecorder::Callback, recorder_.Slot("devices"));
    // The fake outlives each test, and the playback test counts its entries from index 0.
    Fake().plays.clear();
  }
  void TearDown() override {
    nim_audio_uninit_module();  // reports still queued reach the recorder before it goes
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  // The device ends a recording or a playback from a thread of its own.
  static void Call(nim_audio_device_cb cb, int code, const char* json, const void* data) {
    // Joining means the callback has returned before the test goes on, so two Calls in a row keep
    // their order.
    std::thread([=] { cb(code, json, data); }).join();
  }

  fs::path folder_;
  SdkRecorder recorder_;
};

TEST_F(AudioModuleTest, CaptureIsRefusedWithoutAReportForBadRequests) {
  const struct {
    const char* name;
    const char* session;
    const char* msg;
    int format;
  } cases[] = {
      {"no session", "", "m", 0},
      {"other format", "s", "m", 1},
      {"empty id", "s", "", 0},
      {"dot dot", "s", "..", 0},
      {"separator", "s", "../m", 0},
      {"backslash", "s", "a\\b", 0},
      {"control character", "s", "a\nb", 0},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(nim_audio_start_capture(c.session, c.msg, c.format, 180, 0)) << c.name;
  }
  ASSERT_TRUE(nim_audio_start_capture("s", "m", 0, 180, 0));
  // Refused because the recording of m is still running. With the seven cases above that makes
  // eight refusals and one start, so once Wait has taken the one report nothing may be left.
  EXPECT_FALSE(nim_audio_start_capture("s", "m2", 0, 180, 0));
  SdkRecorder::Record record;
  ASSERT_TRUE(recorder_.Wait("start capture", &record));
  EXPECT_EQ(record.code, 200);
  EXPECT_TRUE(recorder_.Take("start capture").empty());
  EXPECT_EQ(fs::path(Fake().capture_path), folder_ / "m.aac");
}

TEST_F(AudioModuleTest, StopReportsTheRecordingAndReadsOnlyNumbersFromTheDevice) {
  // A number sent as text or as null counts as 0, and so does an answer that is no object, yet the
  // stop is still reported. The size is the device's word, not read from disk: the file has 3
  // bytes in the second case too, where 0 is expected.
  const struct {
    const char* device_json;
    int64_t size;
    int duration;
  } cases[] = {
      {"{\"file_size\": 3, \"duration\": 1500}", 3, 1500},
      {"{\"file_size\": \"3\", \"duration\": null}", 0, 0},
      {"[1, 2]", 0, 0},
      {"not json", 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(nim_audio_start_capture("stu", "rec", 0, 180, 0));
    ASSERT_TRUE(nim_audio_stop_capture());
    Call(Fake().capture_done, 200, c.device_json, Fake().capture_data);
    SdkRecorder::Record record;
    ASSERT_TRUE(recorder_.Wait("stop capture", &record)) << c.device_json;
    EXPECT_EQ(record.json["session_id"].asString(), "stu");
    EXPECT_EQ(record.json["msg_id"].asString(), "rec");
    EXPECT_EQ(fs::path(record.json["file_path"].asString()), folder_ / "rec.aac");
    EXPECT_EQ(record.json["file_ext"].asString(), "aac");
    EXPECT_EQ(record.json["file_size"].asInt64(), c.size) << c.device_json;
    EXPECT_EQ(record.json["duration"].asInt(), c.duration) << c.device_json;
  }
  // A late second answer of the device finds no recording.
  Call(Fake().capture_done, 200, "{}", Fake().capture_data);
  EXPECT_FALSE(nim_audio_stop_capture());
}

TEST_F(AudioModuleTest, CancelDeletesOnlyTheRecordingsOwnFile) {
  const fs::path other = folder_ / "other.aac";
  std::ofstream(other) << "keep";
  ASSERT_TRUE(nim_audio_start_capture("stu", "gone", 0, 180, 0));
  ASSERT_TRUE(nim_audio_cancel_audio(other.c_str()));
  SdkRecorder::Record record;
  ASSERT_TRUE(recorder_.Wait("cancel", &record));
  // A path that is not the recording's own still ends the recording and is reported, but neither
  // file is deleted. The next start succeeds, which shows that the first recording is over.
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(folder_ / "gone.aac"));
  ASSERT_TRUE(nim_audio_start_capture("stu", "gone", 0, 180, 0));
  ASSERT_TRUE(nim_audio_cancel_audio((folder_ / "gone.aac").c_str()));
  EXPECT_FALSE(fs::exists(folder_ / "gone.aac"));
  EXPECT_FALSE(nim_audio_cancel_audio(""));
}

TEST_F(AudioModuleTest, AnOlderPlaybacksEndNeverEndsTheNewerOne) {
  ASSERT_TRUE(nim_audio_play_audio("/a.aac", "s", "a", 0));
  ASSERT_TRUE(nim_audio_play_audio("/b.aac", "s", "b", 0));
  ASSERT_EQ(Fake().plays.size(), 2u);
  Call(Fake().plays[0].first, 200, "{}", Fake().plays[0].second);
  // The two ends carry different codes to tell them apart: had the older end been taken for the
  // newer playback, b would be reported with 200 instead of 500.
  Call(Fake().plays[1].first, 500, "{}", Fake().plays[1].second);
  SdkRecorder::Record record;
  ASSERT_TRUE(recorder_.Wait("stop play", &record));
  EXPECT_EQ(record.json["msg_id"].asString(), "a");  // stopped by the second play
  EXPECT_EQ(record.code, 200);
  ASSERT_TRUE(recorder_.Wait("stop play", &record));
  EXPECT_EQ(record.json["msg_id"].asString(), "b");
  EXPECT_EQ(record.code, 500);
  EXPECT_FALSE(nim_audio_stop_play_audio());
  EXPECT_FALSE(nim_audio_play_audio("/c.mp3", "s", "c", 2));
  EXPECT_FALSE(nim_audio_play_audio("", "s", "c", 0));
}

TEST_F(AudioModuleTest, CaptureDevicesKeepOnlyNames) {
  // An object is read like a list, by its values and not its keys. Entries that are not text are
  // skipped, and unreadable JSON still brings a report, with no names.
  const struct {
    const char* device_json;
    std::vector<std::string> names;
  } cases[] = {
      {"[\"Mic\", 3, null, \"USB\"]", {"Mic", "USB"}},
      {"{\"a\": \"Mic\"}", {"Mic"}},
      {"garbage", {}},
  };
  for (const auto& c : cases) {
    Fake().devices_json = c.device_json;
    ASSERT_TRUE(nim_audio_enum_capture_device());
    SdkRecorder::Record record;
    ASSERT_TRUE(recorder_.Wait("devices", &record));
    std::vector<std::string> names;
    for (const Json::Value& name : record.json["devices"]) {
      names.push_back(name.asString());
    }
    EXPECT_EQ(names, c.names) << c.device_json;
  }
}

TEST_F(AudioModuleTest, NothingIsTakenAfterUninit) {
  nim_audio_uninit_module();
  EXPECT_FALSE(nim_audio_play_audio("/a.aac", "s", "a", 0));
  EXPECT_FALSE(nim_audio_start_capture("s", "m", 0, 180, 0));
  EXPECT_FALSE(nim_audio_enum_capture_device());
  EXPECT_FALSE(nim_audio_init_module(""));
}

TEST(DocPageUrlTest, PagesOfKnownKindsGetAUrl) {
  // A page's address is prefix/quality/page plus the ending of its type, jpg for 10 and png for
  // 11: d1 with quality 2 and page 3 gives d1/2/3.jpg. Qualities start at 0 and pages at 1.
  const struct {
    const char* prefix;
    int type;
    int quality;
    int page;
    const char* url;
  } cases[] = {
      {"https://docs/d1", 10, 2, 3, "https://docs/d1/2/3.jpg"},
      {"https://docs/d1", 11, 0, 1, "https://docs/d1/0/1.png"},
      {"https://docs/d1", 12, 0, 1, ""},
      {"", 10, 0, 1, ""},
      {nullptr, 10, 0, 1, ""},
      {"https://docs/d1", 10, -1, 1, ""},
      {"https://docs/d1", 10, 0, 0, ""},
  };
  for (const auto& c : cases) {
    char* url = nim_doctrans_get_page_url(c.prefix, c.type, c.quality, c.page);
    // A refusal is an empty string and not a null pointer, which EXPECT_STREQ would tell apart, so
    // the buffer is freed in every case.
    EXPECT_STREQ(url, c.url);
    nim_global_free_buf(url);
  }
}

}  // namespace
