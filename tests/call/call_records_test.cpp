/*
 * Checks the data side of a call without a window or a network: the vendor code, the custom text
 * that travels with an invitation, the busy and version texts, and the reading of service replies.
 * Text goes in as literals and most tests look at the One2OneCallInfo that comes out, so its
 * defaults matter wherever input is short or broken. The reply tests share a fixture that sets the
 * signing key before a reply is built or read.
 */
#include <gtest/gtest.h>

#include <json/writer.h>

#include "call/api/call_api.h"
#include "call/call_custom_info.h"
#include "foundation/json_parse.h"
#include "service/api_caller.h"
#include "service/api_result.h"
#include "service/api_settings.h"

namespace {

struct VendorCase {
  const char* code;
  int invite;
  int data;
  int audio;
};

// The digits set invite, data and audio in that order, so "213" gives 2, 1 and 3, and a fourth
// digit is ignored. With fewer than three digits nothing is written, and the record's own defaults
// of 1, 1 and 1 show through.
TEST(CallVendorCode, ThreeDigitsNameTheVendorsAndShorterTextsChangeNothing) {
  const VendorCase cases[] = {
      {"013", 0, 1, 3}, {"0135", 0, 1, 3}, {"213", 2, 1, 3},
      {"000", 0, 0, 0}, {"01", 1, 1, 1},   {"", 1, 1, 1},
  };
  for (const VendorCase& c : cases) {
    One2OneCallInfo info;
    ApplyVendorCode(c.code, &info);
    EXPECT_EQ(info.inviteMethod, c.invite) << c.code;
    EXPECT_EQ(info.dataService, c.data) << c.code;
    EXPECT_EQ(info.audioService, c.audio) << c.code;
  }
}

TEST(CallCustomInfo, IncomingInfoIsReadOnlyFromTheAccountThatRang) {
  const std::string text =
      R"({"sId":"77","sName":"Lin","sNimId":"s_lin","tOnlinePrice":"30.5","servImId":"9001",
          "inviteMethod":0,"audioService":3,"dataService":0,"exchange_version":11})";
  One2OneCallInfo info;
  info.rtsSessionId = "session";
  ASSERT_TRUE(ReadIncomingCustomInfo(text, "s_lin", &info));
  EXPECT_FALSE(info.isCaller);
  EXPECT_EQ(info.calleeId, 77);
  EXPECT_EQ(info.peerAccid, "s_lin");
  EXPECT_DOUBLE_EQ(info.onlinePrice, 30.5);
  EXPECT_EQ(info.servImId, 9001);
  EXPECT_EQ(info.inviteMethod, 0);
  EXPECT_EQ(info.audioService, 3);
  EXPECT_EQ(info.exchangeVersion, 11);

  // The text names s_lin while the invitation came from another account, so the read is refused
  // and the record gets neither id nor name.
  One2OneCallInfo spoofed;
  EXPECT_FALSE(ReadIncomingCustomInfo(text, "s_mallory", &spoofed));
  EXPECT_EQ(spoofed.calleeId, 0);
  EXPECT_TRUE(spoofed.peerName.empty());
}

TEST(CallCustomInfo, IncomingTextThatIsNotJsonKeepsTheSignallingFields) {
  // "[1,2]" is valid JSON but not an object, and it is treated like broken text: the read succeeds
  // and inviteMethod keeps its default of 1.
  for (const char* text : {"", "not json", "[1,2]", "{\"sId\":"}) {
    One2OneCallInfo info;
    info.channelName = "chan";
    info.peerAgoraAccount = "s_lin";
    ASSERT_TRUE(ReadIncomingCustomInfo(text, "s_lin", &info)) << text;
    EXPECT_FALSE(info.isCaller);
    EXPECT_EQ(info.channelName, "chan");
    EXPECT_EQ(info.inviteMethod, 1) << text;
  }
}

TEST(CallCustomInfo, IncomingPriceThatIsNotANumberLeavesThePrice) {
  One2OneCallInfo info;
  info.onlinePrice = 12;
  // The text has no sNimId and the read still succeeds, so a missing account does not count as a
  // mismatch.
  ASSERT_TRUE(ReadIncomingCustomInfo(R"({"tOnlinePrice":"abc"})", "s", &info));
  EXPECT_DOUBLE_EQ(info.onlinePrice, 12);
}

TEST(CallCustomInfo, OutgoingInfoCarriesOneDecimalPriceAndItsOwnExchangeVersion) {
  One2OneCallInfo info;
  info.onlinePrice = 30;
  info.servImId = 123;
  info.myStreamId = "mine";
  Json::Value root;
  ASSERT_TRUE(ParseJson(BuildOutgoingCustomInfo(info, {"5", "Wang", "", "t_wang"}), &root));
  EXPECT_EQ(root["tOnlinePrice"].asString(), "30.0");
  EXPECT_EQ(root["servImId"].asString(), "123");
  EXPECT_EQ(root["playUrl"].asString(), "mine");
  EXPECT_EQ(root["tNimId"].asString(), "t_wang");
  EXPECT_EQ(root["exchange_version"].asInt(), 9);
}

TEST(CallCustomInfo, BusyTextIsCodeOneOnly) {
  EXPECT_TRUE(IsBusyText(BuildBusyText("30")));
  // The code must be one as a whole: "1x" begins with 1 and still does not count.
  for (const char* text : {R"({"code":2})", "busy", "", R"({"code":"1x"})"}) {
    EXPECT_FALSE(IsBusyText(text)) << text;
  }
  EXPECT_EQ(ReadExchangeVersion(BuildExchangeVersionJson(13)), 13);
  EXPECT_EQ(ReadExchangeVersion("nope"), 0);
}

class CallApiReplyTest : public ::testing::Test {
protected:
  void SetUp() override { ApiSettings::sign_key = "test-sign-key"; }

  // Signs the extra members in the text form JsonToText gives, so the number 60 is signed as text.
  // The sign is added last, since it cannot cover itself; with sign false the members go out as
  // given.
  static ApiResult Reply(Json::Value extra, Json::Value data, bool sign) {
    if (sign) {
      ApiParams members;
      for (const std::string& name : extra.getMemberNames()) {
        std::string text;
        JsonToText(extra[name], text);
        members[name] = text;
      }
      extra["sign"] = CalcParamsSign(members);
    }
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    result.data = data;
    result.extraData = extra;
    return result;
  }

  static Json::Value Extra() {
    Json::Value extra(Json::objectValue);
    extra["channel"] = "113";
    extra["peerAccountList"] = "a,,b";
    extra["price"] = "45";
    extra["peerAccid"] = "s_lin";
    extra["channelName"] = "c-1";
    extra["expires"] = 60;
    return extra;
  }
};

TEST_F(CallApiReplyTest, SignedReplyFillsTheRecord) {
  bool valid = false;
  const One2OneCallInfo info =
      CallApi::ReadStartImReply(Reply(Extra(), Json::Value("123"), true), 42, &valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(info.calleeId, 42);
  EXPECT_EQ(info.servImId, 123);
  EXPECT_EQ(info.inviteMethod, 1);
  EXPECT_EQ(info.audioService, 3);
  EXPECT_EQ(info.peerAccountList, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_DOUBLE_EQ(info.onlinePrice, 45);
  EXPECT_EQ(info.channelName, "c-1");
}

TEST_F(CallApiReplyTest, UnsignedOrAlteredReplyIsInvalidButStillRead) {
  // The signature is made first and peerAccid changed afterwards, so the two no longer match.
  // Reply is then called with sign false, which keeps this stale signature instead of making a new
  // one.
  Json::Value altered = Reply(Extra(), Json::Value(7), true).extraData;
  altered["peerAccid"] = "s_other";
  const Json::Value extras[] = {Extra(), altered};
  for (const Json::Value& extra : extras) {
    ApiResult result = Reply(extra, Json::Value(7), false);
    bool valid = true;
    const One2OneCallInfo info = CallApi::ReadStartImReply(result, 1, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(info.servImId, 7);
  }
}

// A failed request is not reported as a signature problem: valid becomes true, and the caller
// still learns whom it called.
TEST_F(CallApiReplyTest, FailedReplyKeepsThePeerAndCountsAsValid) {
  ApiResult result;
  result.code = 500;
  bool valid = false;
  const One2OneCallInfo info = CallApi::ReadStartImReply(result, 42, &valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(info.calleeId, 42);
  EXPECT_TRUE(info.channelName.empty());
}

TEST_F(CallApiReplyTest, ChannelTokenReplyPutsTheKeyInTheSignallingField) {
  Json::Value data(Json::objectValue);
  data["channelKey"] = "ck";
  data["recordingKey"] = "rk";
  data["accid"] = "ignored";
  const AgoraNimAccount account = CallApi::ReadChannelToken(Reply(Json::Value(), data, false));
  EXPECT_EQ(account.agoraUser2SignalKey, "ck");
  EXPECT_EQ(account.recordingKey, "rk");
  EXPECT_TRUE(account.accid.empty());
}

TEST(CallApiPath, PeerChannelIsPercentEncodedInTheTokenPath) {
  EXPECT_EQ(CallApi::ChannelTokenPath("c-1_a.b~"),
            "/v3/common/ext-im-channel-token/agora/c-1_a.b~");
  // The channel must stay one path segment, so the slash, question mark, equals sign and hash are
  // escaped, while dots, hyphen, underscore and tilde pass unchanged.
  EXPECT_EQ(CallApi::ChannelTokenPath("../x?y=1#z"),
            "/v3/common/ext-im-channel-token/agora/..%2Fx%3Fy%3D1%23z");
}

}  // namespace
