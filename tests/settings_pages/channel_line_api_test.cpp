/*
 * Checks how the reply to the channel list is read and what the two channel requests send. The
 * first test feeds replies of many shapes to ReadChannelLines; the second lets a recorder hold the
 * requests, inspects them, and answers each one to see what reaches the callbacks.
 */
#include <gtest/gtest.h>

#include <json/reader.h>

#include "service/api_result.h"
#include "settings/api/channel_line_api.h"
#include "tests/support/request_recorder.h"

namespace {

Json::Value ParseJson(const char* text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

// One reply and the lines expected from it; data is JSON text that goes through ParseJson before
// it is wrapped in a result.
struct LineReplyCase {
  const char* name;
  bool success;
  const char* data;
  std::vector<ChannelLineInfo> lines;
};

ChannelLineInfo Line(const char16_t* name, const char* channel, bool status, bool recommend,
                     int score) {
  return ChannelLineInfo{name, channel, status, recommend, score};
}

}  // namespace

TEST(ChannelLineReplyTest, LinesByReplyShape) {
  // A failed reply or one that is not an array gives no lines, but a bad element still gives one:
  // "[7]" and "[{}]" both become a line of empty and zero values. Only status 1 reads as true, so
  // 2 gives false. Texts are converted where they can be: "90" scores 90, while "high" scores 0
  // and "maybe" is false.
  const LineReplyCase cases[] = {
      {"array", true,
       R"([{"name":"电信","channel":"ct","status":1,"score":96,"recommend":true},
           {"name":"联通","channel":"cu","status":2,"score":80,"recommend":false}])",
       {Line(u"电信", "ct", true, true, 96), Line(u"联通", "cu", false, false, 80)}},
      {"empty array", true, "[]", {}},
      {"object", true, R"({"lines":[{"name":"a"}]})", {}},
      {"failed", false, R"([{"name":"a","channel":"a"}])", {}},
      {"missing members", true, "[{}]", {Line(u"", "", false, false, 0)}},
      {"not an object", true, "[7]", {Line(u"", "", false, false, 0)}},
      {"text scores", true, R"([{"name":"a","channel":"a","score":"high","recommend":"maybe"}])",
       {Line(u"a", "a", false, false, 0)}},
      {"numeric texts", true, R"([{"name":1,"channel":"a","status":"1","score":"90","recommend":"true"}])",
       {Line(u"1", "a", true, true, 90)}},
  };
  for (const LineReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ApiResult result = c.success ? RequestRecorder::Success(ParseJson(c.data))
                                 : RequestRecorder::Failure(500, ParseJson(c.data));
    const std::vector<ChannelLineInfo> lines = ReadChannelLines(result);
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].name, c.lines[i].name);
      EXPECT_EQ(lines[i].channel, c.lines[i].channel);
      EXPECT_EQ(lines[i].status, c.lines[i].status);
      EXPECT_EQ(lines[i].recommend, c.lines[i].recommend);
      EXPECT_EQ(lines[i].score, c.lines[i].score);
    }
  }
}

TEST(ChannelLineRequestTest, ListAndSwitchAskTheService) {
  RequestRecorder recorder;
  // Starts at a value other than the expected 0, so a callback that never ran would show.
  int list_code = 1;
  std::u16string switch_msg;
  ApiGetChannelList([&](int code, const std::u16string&, const std::vector<ChannelLineInfo>& lines) {
    list_code = code;
    EXPECT_TRUE(lines.empty());
  });
  ApiSwitchChannel("cu", "true", [&](int, const std::u16string& msg) { switch_msg = msg; });
  // Both requests stay unanswered in the recorder, in the order they were sent, so they can be
  // inspected before any callback runs.
  ASSERT_EQ(recorder.Count(), 2u);
  EXPECT_EQ(recorder.At(0).request.method, ApiRequest::Method::kGet);
  EXPECT_EQ(recorder.At(0).request.path, "/v3/common/channels");
  EXPECT_TRUE(recorder.At(0).request.params.empty());
  const ApiRequest switch_request = recorder.At(1).request;
  EXPECT_EQ(switch_request.method, ApiRequest::Method::kPost);
  EXPECT_EQ(switch_request.path, "/v3/common/channels");
  EXPECT_EQ(switch_request.params, (ApiParams{{"channel", "cu"}, {"recommend", "true"}}));
  recorder.Answer(0, RequestRecorder::Success(Json::Value(Json::arrayValue)));
  // A failure without a text of its own reaches the callback with the message "failed".
  recorder.Answer(1, RequestRecorder::Failure(500));
  EXPECT_EQ(list_code, 0);
  EXPECT_EQ(switch_msg, u"failed");
}
