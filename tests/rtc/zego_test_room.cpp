#include "zego_test_room.h"

#include <algorithm>
#include <future>
#include <memory>

#include "foundation/task_post.h"
#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "rtc/controller/zego_room_manager.h"
#include "rtc/zego_bridge_manager.h"
#include "tests/support/wait_until.h"

namespace {

// True once a task posted now has run, so whatever was queued before it on that thread has run
// too. The task shares the promise because it may still run after a timed-out wait has returned.
bool UiHelperFence() {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  return PostTask(kThreadUiHelper, [done] { done->set_value(); }) &&
         ran.wait_for(kTestDeadline) == std::future_status::ready;
}

}  // namespace

void ZegoTestRoom::SetUp() {
  ZegoSdkTestDriver::Reset();
  threads_.StartThreads(TaskThreadBit(kThreadUiHelper));
  ZegoBridgeManager::GetInstance()->UseLiveRoom(&live_room_);
  ZegoBridgeManager::GetInstance()->Login("Teacher", "t1");
  ASSERT_TRUE(Settle());
}

void ZegoTestRoom::TearDown() {
  ASSERT_TRUE(Settle());
  ZegoRoomManager::GetInstance()->Reset();
  ZegoRoomManager::GetInstance()->SetNetStatusCallback(nullptr);
  ZegoBridgeManager::GetInstance()->UnInit();
  threads_.StopAllThreads();
  ZegoSdkTestDriver::Reset();
}

bool ZegoTestRoom::Settle() {
  // An event may cause a request whose answer is another event: three rounds
  // cover the longest chain (join answer, publish, mix).
  for (int round = 0; round < 3; ++round) {
    if (!ZegoSdkTestDriver::WaitIdle(kTestDeadline) || !UiHelperFence()) {
      return false;
    }
  }
  return true;
}

void ZegoTestRoom::Mark() { mark_ = ZegoSdkTestDriver::Calls().size(); }

std::vector<std::string> ZegoTestRoom::Since() const {
  const std::vector<std::string> all = ZegoSdkTestDriver::Calls();
  // The clamp keeps the range valid, and empty, if the call list has become shorter than the mark.
  return std::vector<std::string>(
      all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())), all.end());
}

std::vector<std::string> ZegoTestRoom::SinceStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : Since()) {
    if (call.rfind(prefix, 0) == 0) {
      found.push_back(call);
    }
  }
  return found;
}

bool ZegoTestRoom::WaitForCall(const std::string& call) const {
  return WaitUntil([this, &call] {
    const auto calls = Since();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  });
}
