/*
 * Drives the camera port of the nim video chat API with a fake camera. MakeCamera wraps the one
 * shared FakeCamera in the port's function pointers; starting the device stores the frame callback
 * there, and Send pushes frames through it. What the API passes on arrives in OnVideo, collects in
 * shown_ and is taken out by TakeShown. Device and Cameras wait for their answer before returning,
 * so the steps of a test run in order. Where no camera runs, Tick moves the test clock to get the
 * pattern frame instead.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_sdk_vchat_api.h"
#include "platform/nim/sdk/nim_test_driver.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kCamera = 3;
constexpr uint32_t kPatternWidth = 640;
constexpr uint32_t kPatternHeight = 480;

// A camera that starts on the paths it lists and hands in the frames the test makes.
struct FakeCamera {
  // Guards the fields below, which the port's functions and the test body both touch.
  std::mutex lock;
  std::string devices = R"([{"path":"cam-1","name":"Front"}])";
  std::vector<std::string> starts;
  int stops = 0;
  // Set by a successful start and left alone by stop, so a test can still send frames after the
  // camera has ended.
  nim_vchat_camera_frame_cb frame = nullptr;
  const void* frame_data = nullptr;

  // What a camera whose run went on after stop would still hand in.
  void Send(uint32_t width, uint32_t height, char fill) {
    // The callback is copied under the lock but called after it is released. The mutex is not
    // recursive, so a callback that came back into start, stop or devices on this thread would
    // otherwise block.
    nim_vchat_camera_frame_cb cb;
    const void* data;
    {
      std::lock_guard<std::mutex> guard(lock);
      cb = frame;
      data = frame_data;
    }
    // One full byte per pixel plus half as much again: 2x2 gives 6 bytes, 320x240 gives 115200.
    const std::string bytes(width * height * 3 / 2, fill);
    cb(bytes.data(), static_cast<uint32_t>(bytes.size()), width, height, data);
  }
};

FakeCamera& VchatCameraTestFake() {
  static FakeCamera camera;
  return camera;
}

// The lambdas capture nothing, which lets them become plain function pointers; their state comes
// in through context, the static fake.
nim_vchat_camera MakeCamera() {
  nim_vchat_camera camera{};
  camera.context = &VchatCameraTestFake();
  camera.start = [](void* context, const char* path, nim_vchat_camera_frame_cb frame,
                    const void* data) {
    auto* self = static_cast<FakeCamera*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    // Recorded before the path is checked, so refused starts are listed as well.
    self->starts.push_back(path);
    // Searching for the path with its quotes stops a part of a name from matching: "cam" is not
    // found in "cam-1". A refused path returns 404 and leaves the earlier callback in place.
    if (self->devices.find(std::string("\"") + path + "\"") == std::string::npos) {
      return 404;
    }
    self->frame = frame;
    self->frame_data = data;
    return 200;
  };
  camera.stop = [](void* context) {
    auto* self = static_cast<FakeCamera*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    ++self->stops;
  };
  camera.devices = [](void* context) {
    auto* self = static_cast<FakeCamera*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    // A heap copy stays valid once the lock is gone, even if a test then replaces devices.
    return strdup(self->devices.c_str());
  };
  return camera;
}

// The first byte is enough to tell frames apart, because Send fills a whole frame with one
// character.
struct Shown {
  uint32_t width;
  uint32_t height;
  char first;
  bool operator==(const Shown& other) const {
    return width == other.width && height == other.height && first == other.first;
  }
};

class VChatCameraTest : public NimSdkTest {
protected:
  void SetUp() override {
    NimSdkTest::SetUp();
    {
      // The fake outlives each test, so what an earlier test left in it has to be cleared here.
      std::lock_guard<std::mutex> guard(VchatCameraTestFake().lock);
      VchatCameraTestFake().starts.clear();
      VchatCameraTestFake().stops = 0;
      VchatCameraTestFake().devices = R"([{"path":"cam-1","name":"Front"}])";
    }
    nim_vchat_set_video_data_cb(true, "", &VChatCameraTest::OnVideo, this);
  }
  void TearDown() override {
    // Takes the camera out before the base fixture shuts down, so no later test starts with it.
    nim_vchat_set_camera(nullptr);
    NimSdkTest::TearDown();
  }

  static void OnVideo(uint64_t, const char* data, uint32_t, uint32_t width, uint32_t height,
                      const char*, const void* user_data) {
    auto* self = static_cast<VChatCameraTest*>(const_cast<void*>(user_data));
    std::lock_guard<std::mutex> guard(self->shown_lock_);
    self->shown_.push_back({width, height, data[0]});
  }

  std::vector<Shown> TakeShown() {
    // Fence comes before the lock: OnVideo needs the same mutex, so waiting for callbacks while
    // holding it could block them.
    Fence();
    std::lock_guard<std::mutex> guard(shown_lock_);
    std::vector<Shown> shown;
    shown.swap(shown_);
    return shown;
  }

  void Device(void (*call)(const char*, const char*, nim_json_cb, const void*),
              const std::string& path, const std::string& slot) {
    Json::Value params;
    params["type"] = kCamera;
    params["path"] = path;
    Operate(call, params, slot);
    WaitFor(slot);
  }

  Json::Value Cameras() {
    Json::Value params;
    params["type"] = kCamera;
    Operate(nim_vchat_enum_device_devpath, params, "cameras");
    return WaitFor("cameras").json["devices"];
  }

  // The frames one media tick makes.
  std::vector<Shown> Tick() {
    Fence();
    NimTestDriver::AdvanceClock(100);
    return TakeShown();
  }

  std::mutex shown_lock_;
  std::vector<Shown> shown_;
};

TEST_F(VChatCameraTest, AStartedCameraFeedsTheCaptureCallbackUntilItStops) {
  // Static, so the pointer given to the API stays valid until TearDown has withdrawn it.
  static const nim_vchat_camera camera = MakeCamera();
  nim_vchat_set_camera(&camera);
  EXPECT_EQ(Cameras(), Parse(R"([{"path":"cam-1","name":"Front"}])"));

  Device(nim_vchat_start_device, "cam-1", "start");
  VchatCameraTestFake().Send(320, 240, 'a');
  VchatCameraTestFake().Send(2, 2, 'b');
  EXPECT_EQ(TakeShown(), (std::vector<Shown>{{320, 240, 'a'}, {2, 2, 'b'}}));
  EXPECT_TRUE(Tick().empty()) << "no pattern while the camera runs";

  // Frames whose bytes do not fit their size are dropped.
  const std::string short_frame(10, 'c');
  nim_vchat_camera_frame_cb cb = VchatCameraTestFake().frame;
  // By the size rule in Send, 4x4 needs 24 bytes and gets 10, 2x2 needs 6 and gets 7, and 3x2 has
  // an odd width and gets 6. Too short, too long and odd are all dropped.
  cb(short_frame.data(), 10, 4, 4, VchatCameraTestFake().frame_data);
  cb(short_frame.data(), 7, 2, 2, VchatCameraTestFake().frame_data);
  cb(short_frame.data(), 6, 3, 2, VchatCameraTestFake().frame_data);
  EXPECT_TRUE(TakeShown().empty());

  Device(nim_vchat_end_device, "", "end");
  EXPECT_EQ(VchatCameraTestFake().stops, 1);
  VchatCameraTestFake().Send(320, 240, 'd');
  EXPECT_TRUE(TakeShown().empty());
  EXPECT_TRUE(Tick().empty());
}

TEST_F(VChatCameraTest, ARestartedCameraShowsOnlyTheNewRun) {
  static const nim_vchat_camera camera = MakeCamera();
  nim_vchat_set_camera(&camera);
  Device(nim_vchat_start_device, "cam-1", "start");
  // Keeps the first run's callback and data, since the restart overwrites both in the fake.
  nim_vchat_camera_frame_cb first = VchatCameraTestFake().frame;
  const void* first_data = VchatCameraTestFake().frame_data;
  Device(nim_vchat_start_device, "cam-1", "restart");
  EXPECT_EQ(VchatCameraTestFake().stops, 1);
  const std::string old_frame(6, 'o');
  // A well-formed 2x2 frame, so only its belonging to the ended run can keep it out of the list.
  first(old_frame.data(), 6, 2, 2, first_data);
  VchatCameraTestFake().Send(2, 2, 'n');
  EXPECT_EQ(TakeShown(), (std::vector<Shown>{{2, 2, 'n'}}));
  Device(nim_vchat_end_device, "", "end");
}

// Without a camera that runs, the local party is the pattern.
TEST_F(VChatCameraTest, ThePatternStandsInWhenNoCameraRuns) {
  static const nim_vchat_camera camera = MakeCamera();
  const Json::Value pattern =
      Parse(R"([{"path":"vexa-camera-pattern","name":"Test pattern camera"}])");
  struct Case {
    const char* name;
    const nim_vchat_camera* port;
    const char* devices;
    const char* path;
  };
  // "{" is broken JSON and must count as no cameras. In the last case the list is good, but cam-9
  // is not on it, so the fake's start answers 404.
  const Case cases[] = {
      {"no port", nullptr, "", "vexa-camera-pattern"},
      {"no camera", &camera, "[]", "vexa-camera-pattern"},
      {"not a list", &camera, "{", "vexa-camera-pattern"},
      {"refused path", &camera, R"([{"path":"cam-1","name":"Front"}])", "cam-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(VchatCameraTestFake().lock);
      VchatCameraTestFake().devices = c.devices;
    }
    nim_vchat_set_camera(c.port);
    // The refused path case is left out because its port does list a real camera.
    if (std::string(c.path) == "vexa-camera-pattern") {
      EXPECT_EQ(Cameras(), pattern);
    }
    Device(nim_vchat_start_device, c.path, "start");
    const std::vector<Shown> shown = Tick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].width, kPatternWidth);
    EXPECT_EQ(shown[0].height, kPatternHeight);
    Device(nim_vchat_end_device, "", "end");
    EXPECT_TRUE(Tick().empty());
  }
}

}  // namespace
