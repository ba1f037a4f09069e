/*
 * Checks for two vendors that an observer hears messages and notices in the order the SDK gave
 * them, and that a message waits only for the notices before it. A Vendor bundles three steps:
 * observe registers the callbacks, give plays one event, and flush waits until the SDK's thread
 * has handled those given. The tests block the UI-helper thread, which delivers the notices, then
 * give events and flush. What was heard during the block shows which messages had to wait, and the
 * list after it shows the final order.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/scoped_removers.h"
#include "foundation/task_post.h"
#include "im/service/manager/rts_manager.h"
#include "im_driver_fixture.h"
#include "platform/agora_signal/agora_signal_test_driver.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_signalling_sdk.h"
#include "tests/support/thread_hold.h"

namespace {

using Events = std::vector<std::string>;

constexpr char kSignallingApp[] = "sig-app";
constexpr char kChannel[] = "lesson-order";
constexpr char kSession[] = "00000000000000e5";
constexpr char kStudent[] = "stu01";

// One vendor's lesson channel as its SDK gives it. The events are "joined", "in"
// and "out" (the student), "left", and any other text is a message.
struct Vendor {
  const char* name;
  // Observers that note the events' names in heard.
  std::function<void(Heard<std::string>* heard, ScopedRemovers* removers)> observe;
  std::function<void(const std::string& event)> give;
  // Returns once the SDK's thread has handled every event given before.
  std::function<void()> flush;
};

agora_sdk_win::IAgoraAPI* SignallingSdk() {
  return AGSignallingSdk::GetInstance(kSignallingApp).Sdk();
}

// Each vendor's SDK gives one lesson channel's events from its own thread: the
// IM SDK's test driver plays the hub, the signalling SDK's callbacks are called
// there directly.
class ChannelMessageOrderTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    ASSERT_NE(SignallingSdk(), nullptr);
  }
  // The signalling SDK is process-wide; the tests after this one start without it.
  void TearDown() override {
    AgoraSignalTestDriver::Destroy(AGSignallingSdk::GetInstance(std::string()).Detach());
  }

  static Vendor Agora() {
    Vendor vendor;
    vendor.name = "Agora signalling";
    vendor.observe = [](Heard<std::string>* heard, ScopedRemovers* removers) {
      AGSignallingChannelManager& channels = AGSignallingChannelManager::GetInstance();
      *removers +=
          channels.RegChannelJoinedCallback([heard](const std::string&) { heard->Add("joined"); });
      *removers += channels.RegUserJoinedCallback(
          [heard](const std::string&, uint32_t) { heard->Add("in"); });
      *removers += channels.RegChannelMessageCallback(
          [heard](const std::string&, const std::string&, uint32_t, const std::string& text) {
            heard->Add(text);
          });
      *removers += channels.RegUserLeavedCallback(
          [heard](const std::string&, uint32_t) { heard->Add("out"); });
      *removers += channels.RegChannelLeavedCallback(
          [heard](const std::string&, int) { heard->Add("left"); });
    };
    vendor.give = [](const std::string& event) {
      // The event is copied into the callback, which runs on the SDK's thread and may do so after
      // give has returned.
      AgoraSignalTestDriver::CallBack(SignallingSdk(), [event](agora_sdk_win::ICallBack& sdk) {
        // The SDK's callbacks take a pointer and a length, so these strings have to live until the
        // call returns.
        const std::string channel = kChannel;
        const std::string student = kStudent;
        if (event == "joined") {
          sdk.onChannelJoined(channel.data(), channel.size());
        } else if (event == "in") {
          sdk.onChannelUserJoined(student.data(), student.size(), 0);
        } else if (event == "out") {
          sdk.onChannelUserLeaved(student.data(), student.size(), 0);
        } else if (event == "left") {
          sdk.onChannelLeaved(channel.data(), channel.size(), 0);
        } else {
          // Any other text becomes a message from the student, so "draw 1" arrives as its own
          // payload.
          sdk.onMessageChannelReceive(channel.data(), channel.size(), student.data(),
                                      student.size(), 0, event.data(), event.size());
        }
      });
    };
    // A failed ASSERT returns from this lambda only; the failure is recorded, but the calling test
    // goes on.
    vendor.flush = [] { ASSERT_TRUE(AgoraSignalTestDriver::FlushCallbacks()); };
    return vendor;
  }

  static Vendor Netease() {
    Vendor vendor;
    vendor.name = "NetEase conference";
    vendor.observe = [](Heard<std::string>* heard, ScopedRemovers* removers) {
      nim_comp::RtsManager* rts = nim_comp::RtsManager::GetInstance();
      *removers += rts->RegConnectNotifyCb(
          [heard](const std::string&, int, int, const std::string&) { heard->Add("joined"); });
      *removers +=
          rts->RegMemberChangeCb([heard](const std::string&, int, const std::string&, int change) {
            // Matches the frames built in give, where 0 means the student came in and 1 that the
            // student went out.
            heard->Add(change == 0 ? "in" : "out");
          });
      *removers += rts->RegRecDataCb([heard](const std::string&, int, const std::string&,
                                             const std::string& data) { heard->Add(data); });
      *removers += rts->RegHangupNotifyCb(
          [heard](const std::string&, const std::string&) { heard->Add("left"); });
    };
    vendor.give = [](const std::string& event) {
      Json::Value frame;
      // These fields are common to all frames; the type set below decides which RtsManager
      // callback hears the frame.
      frame["session_id"] = kSession;
      frame["channel_type"] = 1;
      frame["from_id"] = kStudent;
      if (event == "joined") {
        frame["type"] = "rts_connect_notify";
        frame["code"] = 200;
        frame["info"] = "{}";
      } else if (event == "in" || event == "out") {
        frame["type"] = "rts_member_notify";
        frame["accid"] = kStudent;
        frame["change"] = event == "in" ? 0 : 1;
      } else if (event == "left") {
        frame["type"] = "rts_hangup_notify";
      } else {
        frame["type"] = "rts_data_notify";
        frame["data"] = event;
      }
      Deliver(frame);
    };
    // A request goes out from the SDK's thread after the frames delivered before it.
    vendor.flush = [] {
      nim_comp::RtsManager::GetInstance()->Control(kSession, "flush", nullptr);
      ASSERT_FALSE(WaitSent("rts_control").isNull());
    };
    return vendor;
  }

  // Runs act while the UI-helper thread is busy with something else.
  static void WhileUiHelperHeld(const std::function<void()>& act) {
    ThreadHold hold;
    // Armed before the task is posted, so that Pass is sure to stop the thread.
    hold.Arm();
    ASSERT_TRUE(PostTask(kThreadUiHelper, [&hold] { hold.Pass(); }));
    ASSERT_TRUE(hold.ActWhileHeld(act));
    // Notices given during act are queued behind the held task. Waiting here lets them run before
    // the caller compares the whole list, and keeps hold alive until the task that refers to it is
    // done.
    ASSERT_TRUE(WaitForUiHelper());
  }
};

TEST_F(ChannelMessageOrderTest, MessagesKeepTheirPlaceAmongNoticesAndWaitOnlyForThoseBefore) {
  for (const Vendor& vendor : {Agora(), Netease()}) {
    SCOPED_TRACE(vendor.name);
    // Declared before removers and so destroyed after it: the observers keep a plain pointer to
    // heard and must be gone first.
    Heard<std::string> heard;
    ScopedRemovers removers;
    vendor.observe(&heard, &removers);
    vendor.give("joined");
    vendor.flush();
    // "joined" is fully delivered before the hold, so no notice is pending when "draw 1" arrives.
    ASSERT_TRUE(WaitForUiHelper());
    Events while_held;
    WhileUiHelperHeld([&] {
      for (const char* event : {"draw 1", "in", "draw 2", "out", "draw 3", "left"}) {
        vendor.give(event);
      }
      vendor.flush();
      // Read after the flush but still inside the hold, so a text missing here is waiting and not
      // merely late.
      while_held = heard.Values();
    });
    // "draw 1" has no notice ahead of it and is heard at once. "in" then waits for the held
    // thread, and "draw 2" and all that follows wait behind it.
    EXPECT_EQ(while_held, (Events{"joined", "draw 1"}));
    EXPECT_EQ(heard.Values(),
              (Events{"joined", "draw 1", "in", "draw 2", "out", "draw 3", "left"}));
  }
}

TEST_F(ChannelMessageOrderTest, AnObserverRemovedWhileMessagesWaitHearsNoneOfThem) {
  for (const Vendor& vendor : {Agora(), Netease()}) {
    SCOPED_TRACE(vendor.name);
    vendor.give("joined");
    vendor.flush();
    ASSERT_TRUE(WaitForUiHelper());
    Heard<std::string> heard;
    WhileUiHelperHeld([&] {
      // On the heap, so that the observers can be removed at a chosen moment inside the hold.
      auto removers = std::make_unique<ScopedRemovers>();
      vendor.observe(&heard, removers.get());
      // This notice makes "draw 1" wait; without one ahead of it the message would be heard
      // immediately.
      vendor.give("in");
      vendor.give("draw 1");
      vendor.flush();
      // The SDK's thread has handled both events by now, but the UI-helper thread has delivered
      // neither, so removal must also cancel what is already queued.
      removers.reset();
    });
    EXPECT_EQ(heard.Values(), Events{});
  }
}

}  // namespace
