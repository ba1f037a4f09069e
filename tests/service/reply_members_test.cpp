#include <string>

#include <gtest/gtest.h>

#include "foundation/json_parse.h"
#include "service/api/reply_members.h"

namespace {

Json::Value ParsedJson(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseJson(text, &value)) << text;
  return value;
}

struct WideCase {
  const char* data;
  std::u16string wide;
};

TEST(ReplyMembersTest, WideOfReadsTheMemberAsUtf16Text) {
  const WideCase cases[] = {
      {R"({"name":"王老师"})", u"王老师"},
      {R"({"name":"a😀b"})", u"a😀b"},
      {R"({"name":12})", u"12"},
      {R"({"name":true})", u"true"},
      {R"({"name":null})", u""},
      {R"({"name":{"x":1}})", u""},
      {R"({"other":"x"})", u""},
      {R"(["name"])", u""},
      {R"("name")", u""},
      {"null", u""},
  };
  for (const WideCase& c : cases) {
    EXPECT_EQ(ReplyMembers::WideOf(ParsedJson(c.data), "name"), c.wide) << c.data;
  }
}

struct ArrayCase {
  const char* data;
  Json::ArrayIndex size;
};

TEST(ReplyMembersTest, ArrayOfGivesTheArrayOrAnEmptyOne) {
  const ArrayCase cases[] = {
      {R"({"rows":[1,"a",{}]})", 3},
      {R"({"rows":[]})", 0},
      {R"({"rows":{"0":1}})", 0},
      {R"({"rows":"[1]"})", 0},
      {R"({"rows":null})", 0},
      {R"({"other":[1]})", 0},
      {R"([[1]])", 0},
      {"null", 0},
  };
  for (const ArrayCase& c : cases) {
    const Json::Value rows = ReplyMembers::ArrayOf(ParsedJson(c.data), "rows");
    EXPECT_TRUE(rows.isArray()) << c.data;
    EXPECT_EQ(rows.size(), c.size) << c.data;
  }
}

}  // namespace
