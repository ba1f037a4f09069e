/*
 * Calls RtsManager's event entry points directly on the UI-helper thread and checks what its
 * observers receive, then checks the JSON built from the start options. Because each event call is
 * waited for, the observers can write to plain local vectors. The options test needs neither the
 * manager nor the thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "im/service/manager/rts_manager.h"
#include "im_test_threads.h"
#include "platform/nim/nim_json.h"

namespace {

using nim_comp::RtsManager;

TEST(RtsManagerTest, EachHandlerOfAnEventIsCalledUntilItsRemoverRuns) {
  RtsManager* rts = RtsManager::GetInstance();
  std::vector<std::string> heard;
  ObserverRemover first = rts->RegRecDataCb(
      [&](const std::string& id, int, const std::string&, const std::string& data) {
        heard.push_back("first " + id + " " + data);
      });
  ObserverRemover second = rts->RegRecDataCb(
      [&](const std::string& id, int, const std::string&, const std::string& data) {
        heard.push_back("second " + id + " " + data);
      });
  ASSERT_TRUE(RunOnUiHelper([&] { rts->OnRecData("s1", 1, "stu01", "a"); }));
  first();
  // Running a remover a second time must change nothing, above all not take the other handler
  // away.
  first();
  ASSERT_TRUE(RunOnUiHelper([&] { rts->OnRecData("s1", 1, "stu01", "b"); }));
  second();
  ASSERT_TRUE(RunOnUiHelper([&] { rts->OnRecData("s1", 1, "stu01", "c"); }));
  // Both handlers hear "a", in an order the test leaves open, so these two entries are sorted.
  // After that "b" reaches the second handler alone and "c" reaches none, which gives three
  // entries.
  std::sort(heard.begin(), heard.begin() + 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first s1 a", "second s1 a", "second s1 b"}));
}

TEST(RtsManagerTest, StartEventReadsCustomInfoAndChannelIdFromItsExtension) {
  RtsManager* rts = RtsManager::GetInstance();
  std::vector<std::string> heard;
  ScopedRemovers removers;
  removers += rts->RegStartNotifyCb([&](const std::string& id, int type, const std::string& uid,
                                        const std::string& info, const std::string& channel) {
    heard.push_back(id + "|" + std::to_string(type) + "|" + uid + "|" + info + "|" + channel);
  });
  // Unusable extension data does not suppress the event. Missing keys in s2, a number and an array
  // in s3 and text that is not JSON in s4 all arrive with empty custom info and channel id.
  ASSERT_TRUE(RunOnUiHelper([&] {
    rts->OnStartNotify("s1", 5, "stu01", "{\"custom_info\": \"lesson\", \"channel_id\": \"c9\"}");
    rts->OnStartNotify("s2", 5, "stu01", "{}");
    rts->OnStartNotify("s3", 5, "stu01", "{\"custom_info\": 5, \"channel_id\": [\"c\"]}");
    rts->OnStartNotify("s4", 5, "stu01", "not json");
  }));
  EXPECT_EQ(heard, (std::vector<std::string>{"s1|5|stu01|lesson|c9", "s2|5|stu01||", "s3|5|stu01||",
                                             "s4|5|stu01||"}));
}

TEST(RtsManagerTest, StartOptionsCarryExactlyTheSdkKeysWithFlagsAsNumbers) {
  nim_comp::RtsStartOptions options;
  options.custom_video = true;
  options.data_record = true;
  options.keepcalling = true;
  // Set on purpose although the expected object has no such key: the exact comparison fails if it
  // is written out.
  options.webrtc = true;
  options.custom_info = "vexa-pc";
  options.payload = "p";
  const Json::Value json = nim::ReadJsonObject(options.ToJsonString());
  Json::Value expected(Json::objectValue);
  for (const char* key :
       {"custom_audio", "audio_record", "push_enable", "need_badge", "need_nick"}) {
    // Flags left unset are written as 0 rather than left out, and unset strings likewise appear as
    // empty ones.
    expected[key] = 0;
  }
  for (const char* key : {"custom_video", "data_record", "keepcalling"}) {
    expected[key] = 1;
  }
  expected["apns"] = "";
  expected["custom_info"] = "vexa-pc";
  expected["payload"] = "p";
  expected["sound"] = "";
  EXPECT_EQ(json, expected);
}

}  // namespace
