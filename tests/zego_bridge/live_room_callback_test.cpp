/*
 * Tests the adapter that receives the SDK's room, stream and device events and passes them on to a
 * set of callback members. The tests call its event methods directly, in place of the SDK. The
 * callbacks built by Recording turn events into lines of text and keep the latest stream list in a
 * Seen, which the tests then compare. Null texts, empty lists, fields without a terminator and
 * unset members are covered.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zego_bridge/zego_live_room_callback.h"

namespace {

using ZEGO::LIVEROOM::ZegoStreamInfo;

// Fields not written here stay zero through the braces. strcpy checks no length, so the ids passed
// in must be shorter than the SDK's fixed arrays.
ZegoStreamInfo Record(const char* stream_id, const char* user_id) {
  ZegoStreamInfo record{};
  std::strcpy(record.szStreamId, stream_id);
  std::strcpy(record.szUserId, user_id);
  std::strcpy(record.szUserName, "Name");
  std::strcpy(record.szExtraInfo, "extra");
  return record;
}

struct Seen {
  std::vector<std::string> events;
  ZegoStreamList streams;
};

// The lambdas hold seen by reference, so it must outlive the adapter that keeps them; declaring it
// before the adapter ensures that. Login and stream updates replace seen.streams, so it shows the
// last list only. Events whose members are not assigned here leave no trace.
ZegoLiveRoomCallbacks Recording(Seen& seen) {
  ZegoLiveRoomCallbacks callbacks;
  callbacks.on_login_room = [&seen](int code, std::string room, ZegoStreamList streams) {
    seen.events.push_back("login " + std::to_string(code) + " [" + room + "]");
    seen.streams = streams;
  };
  callbacks.on_stream_updated = [&seen](std::string room, ZegoStreamList streams, int type) {
    seen.events.push_back("update " + std::to_string(type) + " [" + room + "]");
    seen.streams = streams;
  };
  callbacks.on_kick_out = [&seen](int reason, std::string room) {
    seen.events.push_back("kick " + std::to_string(reason) + " [" + room + "]");
  };
  callbacks.on_mix_stream = [&seen](int code, std::string output) {
    seen.events.push_back("mix " + std::to_string(code) + " [" + output + "]");
  };
  callbacks.on_join_live_request = [&seen](int seq, std::string user, std::string name,
                                           std::string room) {
    seen.events.push_back("join-request " + std::to_string(seq) + " " + user + " " + name + " [" +
                          room + "]");
  };
  callbacks.on_device_state = [&seen](std::string id, std::string name, int state) {
    seen.events.push_back("device " + id + " " + name + " " + std::to_string(state));
  };
  callbacks.on_publish_quality = [&seen](int quality) {
    seen.events.push_back("quality " + std::to_string(quality));
  };
  return callbacks;
}

TEST(LiveRoomCallbackTest, RoomEventsReachTheirMembersWithNullTextsEmpty) {
  Seen seen;
  ZegoLiveRoomCallback adapter;
  adapter.SetCallbacks(Recording(seen));
  adapter.OnLoginRoom(0, "r1", nullptr, 0);
  adapter.OnKickOut(3, nullptr);
  ZEGO::LIVEROOM::ZegoMixStreamResult result;
  result.uiErrorCode = 150;
  adapter.OnMixStream(result, "mixed", 9);
  // The null name leaves nothing between its two separators, which gives the double space in the
  // expected line.
  adapter.OnJoinLiveRequest(4, "u1", nullptr, nullptr);
  // Only the quality, 2, is passed on; the callback has no parameter for the stream id or the two
  // doubles.
  adapter.OnPublishQualityUpdate("s1", 2, 15.0, 600.0);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"login 0 [r1]", "kick 3 []", "mix 150 [mixed]",
                                                   "join-request 4 u1  []", "quality 2"}));
  EXPECT_TRUE(seen.streams.empty());
}

TEST(LiveRoomCallbackTest, StreamUpdatesWithoutRecordsAreDropped) {
  Seen seen;
  ZegoLiveRoomCallback adapter;
  adapter.SetCallbacks(Recording(seen));
  const ZegoStreamInfo record = Record("s1", "u1");
  // Null records with a count of 3 and a real record with a count of 0 both mean there is nothing
  // to report. A login with a null list is different: it is still reported, with no streams.
  adapter.OnStreamUpdated(ZEGO::LIVEROOM::StreamAdded, nullptr, 3, "r1");
  adapter.OnStreamUpdated(ZEGO::LIVEROOM::StreamAdded, &record, 0, "r1");
  EXPECT_TRUE(seen.events.empty());
}

TEST(LiveRoomCallbackTest, EachRecordBecomesItsOwnStreamInTheSdksOrder) {
  Seen seen;
  ZegoLiveRoomCallback adapter;
  adapter.SetCallbacks(Recording(seen));
  // s1 appears twice with different users and s0 comes last, so merging by id or sorting would
  // show up as a wrong count or order.
  const ZegoStreamInfo records[] = {Record("s1", "u1"), Record("s1", "u2"), Record("s0", "u3")};
  adapter.OnStreamUpdated(ZEGO::LIVEROOM::StreamDeleted, records, 3, nullptr);
  ASSERT_EQ(seen.events, std::vector<std::string>{"update 2002 []"});
  ASSERT_EQ(seen.streams.size(), 3u);
  EXPECT_NE(seen.streams[0], seen.streams[1]);
  const char* users[] = {"u1", "u2", "u3"};
  const char* streams[] = {"s1", "s1", "s0"};
  for (int i = 0; i < 3; ++i) {
    const ZegoStreamInfo& record = records[i];
    const auto& stream = *seen.streams[static_cast<size_t>(i)];
    EXPECT_EQ(stream.GetStreamId(), streams[i]);
    EXPECT_EQ(stream.user_id, users[i]);
    EXPECT_EQ(stream.user_name, record.szUserName);
    EXPECT_EQ(stream.extra_info, "extra");
    EXPECT_EQ(stream.reserved_number, -1);
    EXPECT_FALSE(stream.from_publish);
    EXPECT_FALSE(stream.reserved_flag);
    EXPECT_TRUE(stream.publish_list_1.empty() && stream.publish_list_2.empty() &&
                stream.publish_list_3.empty());
  }
}

TEST(LiveRoomCallbackTest, FieldsWithoutTerminatorAreReadToTheirEndOnly) {
  Seen seen;
  ZegoLiveRoomCallback adapter;
  adapter.SetCallbacks(Recording(seen));
  // Heap records of exactly their size: reading one byte past a field's end
  // would read the next field or, for the last, past the allocation.
  std::vector<ZegoStreamInfo> records(1);
  // Filling every byte leaves no zero in any array, so each text must stop at its array's size: 64
  // for the user id, 256 for the name, 512 for the stream id and for the extra info.
  std::memset(records.data(), 'x', sizeof(ZegoStreamInfo));
  adapter.OnLoginRoom(0, "r1", records.data(), 1);
  ASSERT_EQ(seen.streams.size(), 1u);
  EXPECT_EQ(seen.streams[0]->user_id, std::string(64, 'x'));
  EXPECT_EQ(seen.streams[0]->user_name, std::string(256, 'x'));
  EXPECT_EQ(seen.streams[0]->stream_id, std::string(512, 'x'));
  EXPECT_EQ(seen.streams[0]->extra_info, std::string(512, 'x'));

  std::vector<ZEGO::AV::DeviceInfo> devices(1);
  std::memset(devices.data(), 'd', sizeof(ZEGO::AV::DeviceInfo));
  adapter.OnVideoDeviceStateChanged(devices.data(), ZEGO::AV::Device_Deleted);
  adapter.OnVideoDeviceStateChanged(nullptr, ZEGO::AV::Device_Added);
  // One event is the login and one the deleted device; the null device adds none.
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[1], "device " + std::string(512, 'd') + " " + std::string(512, 'd') + " 1");
}

// Without a SetCallbacks call the members are empty, so each event method has to test its member
// before calling it. An exception from one of them would fail the test before SUCCEED is reached.
TEST(LiveRoomCallbackTest, EmptyMembersMakeEveryEventANoOp) {
  ZegoLiveRoomCallback adapter;
  const ZegoStreamInfo record = Record("s1", "u1");
  ZEGO::AV::DeviceInfo device{};
  adapter.OnInitSDK(0);
  adapter.OnLoginRoom(0, "r1", &record, 1);
  adapter.OnLogoutRoom(0, "r1");
  adapter.OnKickOut(1, "r1");
  adapter.OnDisconnect(1, "r1");
  adapter.OnStreamUpdated(ZEGO::LIVEROOM::StreamAdded, &record, 1, "r1");
  adapter.OnPublishStateUpdate(0, "s1", ZEGO::LIVEROOM::ZegoPublishingStreamInfo());
  adapter.OnJoinLiveRequest(1, "u", "n", "r1");
  adapter.OnPublishQualityUpdate("s1", 1, 0, 0);
  adapter.OnMixStream(ZEGO::LIVEROOM::ZegoMixStreamResult(), "m", 1);
  adapter.OnPlayStateUpdate(0, "s1");
  adapter.OnJoinLiveResponse(0, "u", "n", 1);
  adapter.OnVideoDeviceStateChanged(&device, ZEGO::AV::Device_Added);
  SUCCEED();
}

}  // namespace
