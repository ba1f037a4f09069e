#include "platform/nim/sdk/quick_json_writer.h"
#include "platform/nim/sdk/send_ack.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// What a send's callbacks hear is what the tree of its acknowledgement writes once the
// session took the unread counts it carried (a total alone stays).
TEST(SendAckTest, ItsTextIsWhatItsTreeWritesLessTheCountsTheSessionTakes) {
  struct Case {
    const char* what;
    int code;
    const char* id;
    std::optional<int64_t> count;
    std::optional<int64_t> total;
  };
  const Case cases[] = {
      {"no counts", 200, "c1", std::nullopt, std::nullopt},
      {"both counts", 200, "c1", 3, 9},
      {"a count alone", 200, "c1", 0, std::nullopt},
      {"a total alone", 200, "c1", std::nullopt, 12},
      {"a refusal", 7101, "c1", std::nullopt, std::nullopt},
      {"an id to escape", 200, "c\"1\\\n中文", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendAck ack;
    ack.code = c.code;
    ack.talk_id = "s_li";
    ack.client_msg_id = c.id;
    ack.msg_id_server = 9000000001;
    ack.msg_timetag = 1700000000123;
    ack.unread.count = c.count;
    ack.unread.total = c.total;
    Json::Value body = ack.Body();
    if (body.isMember("unread_count")) {
      body.removeMember("unread_count");
      body.removeMember("total_unread");
    }
    EXPECT_EQ(ack.Text(), QuickJsonWriter::Write(body));
  }
}

}  // namespace
