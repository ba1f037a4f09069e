/*
 * Gives HubFrameReader::Read hub frames as JSON text and checks both its verdict and the exact
 * reason it names. One table drives the test: an empty expected reason means the frame must be
 * accepted, so a single field carries both expectations. The frames are read for the account
 * t_wang, the to_accid of the shared msg record.
 */
#include "platform/nim/sdk/hub_frame_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A frame with several faults is refused for the first field its type lists that
// breaks, wherever the fields stand in the frame; a good one passes.
TEST(HubFrameReaderTest, NamesTheFirstListedFieldThatBreaks) {
  struct Case {
    const char* what;
    std::string frame;
    std::string reason;
  };
  // A whole msg record without the frame's closing brace, which each row that uses it adds.
  const std::string msg =
      R"("msg": {"to_accid": "t_wang", "to_type": 0, "client_msg_id": "c1", "msg_type": 0,
         "from_id": "s_li", "time": 5, "msg_id_server": 9, "talk_id": "s_li"})";
  // With feature "0" and code "x" both of the wrong kind, code is named although feature stands
  // earlier in the text; likewise to_accid 3 is named ahead of the earlier time 1.5.
  const Case cases[] = {
      {"a good message", R"({"v": 1, "type": "msg", "feature": 0, )" + msg + "}", ""},
      {"an answer's field comes before the type's own",
       R"({"v": 1, "type": "msg", "feature": "0", "code": "x", )" + msg + "}",
       "bad field code"},
      {"a record's fields in their listed order",
       R"({"v": 1, "type": "msg", "feature": 0, "msg": {"time": 1.5, "to_accid": 3}})",
       "bad field msg.to_accid"},
      {"a missing field under a missing record is the record's fault",
       R"({"v": 1, "type": "msg", "feature": 0, "session": "s"})", "bad field msg"},
      {"a list item that is no record",
       R"({"v": 1, "type": "sessions", "code": 200, "count": 1, "total_unread": 0,
           "sessions": [{"id": "s_li", "type": 0}, 7]})",
       "bad field sessions[]"},
      {"a field missing from one list item",
       R"({"v": 1, "type": "room_volume", "channel": "c", "total": 1,
           "speakers": [{"account": "s_li", "volume": 1}, {"account": "s_wu"}]})",
       "bad field speakers[].volume"},
      {"a list of the wrong kind is the list's fault only",
       R"({"v": 1, "type": "room_volume", "channel": "c", "total": 1, "speakers": {}})",
       "bad field speakers"},
      {"an optional field of the wrong kind",
       R"({"v": 1, "type": "team_mute_result", "code": 200, "tid": "t1", "mute": "yes"})",
       "bad field mute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HubFrame frame;
    std::string reason;
    EXPECT_EQ(HubFrameReader::Read(c.frame, "t_wang", &frame, &reason), c.reason.empty());
    EXPECT_EQ(reason, c.reason);
  }
}

}  // namespace
