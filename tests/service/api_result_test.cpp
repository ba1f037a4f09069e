/*
 * Checks how the JSON text of a reply becomes an ApiResult and how single values in it are read as
 * text, numbers or flags. ParseApiResult either fills the result or, on text it can't use, returns
 * false with code -1 and a fixed message. Success needs both a parsed reply and code 0, so a
 * result nobody filled is not a success. Reading is lenient about scalar types but refuses arrays
 * and objects where a scalar is expected.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/log_common.h"
#include "foundation/string_util.h"
#include "service/api_result.h"

namespace {

struct ParseCase {
  std::string text;
  bool parsed;
  int code;
  std::string msg;
  bool captcha;
};

TEST(ParseApiResultTest, ReadingRules) {
  const std::string kNoAnswer = "服务器未响应";
  // A code in a string is read as a leading integer: " 200x" gives 200 and "ok" gives 0. Fractions
  // are cut toward zero (1.9 gives 1, -2.7 gives -2), while 4294967296, which is 2^32, does not
  // fit an int and makes the whole reply unreadable. The captcha flag stays on unless the member
  // literally named captcha.enabled, dot included, turns it off; a nested captcha object has no
  // effect.
  const ParseCase cases[] = {
      {"{}", true, 0, "", true},
      {"null", true, 0, "", true},
      {R"({"code":"0","msg":"ok"})", true, 0, "ok", true},
      {R"({"code":"-1"})", true, -1, "", true},
      {R"({"code":" 200x"})", true, 200, "", true},
      {R"({"code":"ok"})", true, 0, "", true},
      {R"({"code":1.9,"msg":12})", true, 1, "12", true},
      {R"({"code":-2.7,"msg":1.5})", true, -2, "1.5", true},
      {R"({"code":true,"msg":false})", true, 1, "false", true},
      {R"({"code":300,"msg":"账号未登录"})", true, 300, "账号未登录", true},
      {R"({"captcha.enabled":"false"})", true, 0, "", false},
      {R"({"captcha.enabled":true})", true, 0, "", true},
      {R"({"captcha.enabled":"TRUE"})", true, 0, "", false},
      {R"({"captcha":{"enabled":false}})", true, 0, "", true},
      {"// comment\n{\"code\":5}", true, 5, "", true},
      {"<html><body>502</body></html>", false, -1, kNoAnswer, true},
      {"", false, -1, kNoAnswer, true},
      {"[1,2]", false, -1, kNoAnswer, true},
      {"42", false, -1, kNoAnswer, true},
      {R"({"code":[0]})", false, -1, kNoAnswer, true},
      {R"({"code":4294967296})", false, -1, kNoAnswer, true},
      {R"({"code":"99999999999"})", false, -1, kNoAnswer, true},
      {R"({"msg":{"a":1}})", false, -1, kNoAnswer, true},
      {R"({"captcha.enabled":[true]})", false, -1, kNoAnswer, true},
      {std::string(2000, '['), false, -1, kNoAnswer, true},
  };
  for (const auto& c : cases) {
    // Fresh for each case, as a failed parse leaves some fields untouched.
    ApiResult result;
    EXPECT_EQ(ParseApiResult(c.text, result), c.parsed) << c.text;
    EXPECT_EQ(result.parsed, c.parsed) << c.text;
    EXPECT_EQ(result.code, c.code) << c.text;
    EXPECT_EQ(result.msg, c.msg) << c.text;
    EXPECT_EQ(result.captchaEnabled, c.captcha) << c.text;
    EXPECT_EQ(result.IsSuccess(), c.parsed && c.code == 0) << c.text;
  }
}

TEST(ParseApiResultTest, MembersAndZeroByte) {
  ApiResult result;
  std::string text =
      R"({"code":0,"otherMsg":"o","data":{"token":"t","n":7},"extraData":[1],"error-book":{"e":1}})";
  // Text from the zero byte on is ignored; the length 8 is needed to get that byte into the
  // string.
  ASSERT_TRUE(ParseApiResult(text + std::string("\0garbage", 8), result));
  EXPECT_EQ(result.otherMsg, "o");
  EXPECT_EQ(result.GetDataString("token"), "t");
  EXPECT_EQ(result.GetDataString("n"), "7");
  EXPECT_TRUE(result.GetDataMember("absent").isNull());
  EXPECT_EQ(result.GetExtraData()[0].asInt(), 1);
  EXPECT_EQ(result.GetErrorBook()["e"].asInt(), 1);
}

TEST(ParseApiResultTest, UnreadableReplyKeepsOtherFields) {
  ApiResult result;
  result.otherMsg = "kept";
  result.data = Json::Value("kept");
  EXPECT_FALSE(ParseApiResult("not json", result));
  EXPECT_EQ(result.otherMsg, "kept");
  EXPECT_EQ(result.data.asString(), "kept");
}

TEST(ParseApiResultTest, UnreadableReplyIsLoggedWithoutItsSecrets) {
  std::vector<std::string> lines;
  LogCommon::GetInstance().Impl().SetSink(
      [&lines](int, std::u16string line) { lines.push_back(UTF16ToUTF8(line)); });
  ApiResult result;
  // The reply lacks its two closing braces, so parsing fails and the text is logged.
  EXPECT_FALSE(
      ParseApiResult(R"({"code":0,"data":{"token":"tk-123","auth":"au-456","name":"n")", result));
  // The sink refers to lines, so it is removed before an assertion can leave the test.
  LogCommon::GetInstance().Impl().SetSink(nullptr);

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("token":"***","auth":"***","name":"n")"), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].find("tk-123"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("au-456"), std::string::npos) << lines[0];
}

TEST(ApiResultTest, DefaultAndFromObject) {
  ApiResult empty;
  EXPECT_FALSE(empty.IsSuccess());
  EXPECT_TRUE(empty.data.isNull());

  Json::Value reply(Json::objectValue);
  reply["code"] = "0";
  reply["data"]["url"] = "u";
  ApiResult fromObject(reply);
  EXPECT_TRUE(fromObject.IsSuccess());
  EXPECT_EQ(fromObject.GetDataString("url"), "u");

  ApiResult fromArray{Json::Value(Json::arrayValue)};
  EXPECT_FALSE(fromArray.IsSuccess());
}

TEST(ApiResultTest, LookupsOnNonObjectData) {
  ApiResult result;
  ASSERT_TRUE(ParseApiResult(R"({"data":[1,2]})", result));
  // jsoncpp refuses a lookup by name on an array, so the accessors have to check the type first.
  EXPECT_TRUE(result.GetDataMember("x").isNull());
  EXPECT_EQ(result.GetDataString("x"), "");
}

TEST(ApiResultTest, SetMsgConvertsToUtf8) {
  ApiResult result;
  result.SetMsg(u"服务器异常");
  EXPECT_EQ(result.GetMsg(), "服务器异常");
}

TEST(ReplyMemberReadingTest, AmountsAndFlags) {
  // number and flag count only where the matching reads field is true. The two readings differ for
  // text: "8.25" is a number but no flag, while "" is a false flag but no number.
  const struct {
    const char* json;
    bool readsDouble;
    double number;
    bool readsFlag;
    bool flag;
  } cases[] = {
      {"null", true, 0.0, true, false},       {"12.5", true, 12.5, true, true},
      {"-3", true, -3.0, true, true},         {"0", true, 0.0, true, false},
      {"true", true, 1.0, true, true},        {"\"8.25\"", true, 8.25, false, false},
      {"\" 7 \"", true, 7.0, false, false},   {"\"1\"", true, 1.0, true, true},
      {"\"0\"", true, 0.0, true, false},      {"\"true\"", false, 0.0, true, true},
      {"\"false\"", false, 0.0, true, false}, {"\"\"", false, 0.0, true, false},
      {"\"nan\"", false, 0.0, false, false},  {"\"inf\"", false, 0.0, false, false},
      {"\"lots\"", false, 0.0, false, false}, {"[1]", false, 0.0, false, false},
      {"{}", false, 0.0, false, false},
  };
  for (const auto& c : cases) {
    ApiResult result;
    ASSERT_TRUE(ParseApiResult(std::string(R"({"code":0,"data":)") + c.json + "}", result))
        << c.json;
    // -1 is a marker: a failed read must leave the output alone.
    double number = -1.0;
    EXPECT_EQ(JsonToDouble(result.data, number), c.readsDouble) << c.json;
    if (c.readsDouble) {
      EXPECT_DOUBLE_EQ(number, c.number) << c.json;
    } else {
      EXPECT_DOUBLE_EQ(number, -1.0) << c.json;
    }
    // Starts as the opposite of the expected value, so a read that succeeds without writing is
    // caught.
    bool flag = !c.flag;
    EXPECT_EQ(JsonToBool(result.data, flag), c.readsFlag) << c.json;
    if (c.readsFlag) {
      EXPECT_EQ(flag, c.flag) << c.json;
    }
  }
}

}  // namespace
