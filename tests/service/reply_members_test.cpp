/*
 * Checks helpers that read members out of parsed JSON whatever its shape: for text and arrays, a
 * missing or unsuitable member gives an empty value instead of an error. The scalar readers accept
 * either an object with a member name or the member itself, and both ways must agree.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/json_parse.h"
#include "service/api/reply_members.h"

namespace {

Json::Value ParsedJson(const std::string& text) {
  Json::Value value;
  // EXPECT and not ASSERT, as a fatal assertion can't be used in a function that returns a value.
  EXPECT_TRUE(ParseJson(text, &value)) << text;
  return value;
}

struct WideCase {
  const char* data;
  std::u16string wide;
};

TEST(ReplyMembersTest, WideOfReadsTheMemberAsUtf16Text) {
  // Numbers and true become their text; null, objects, a missing name and non-object data give an
  // empty string. The emoji takes two UTF-16 units.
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
    // Held by value, as the parsed document is a temporary that ends with this statement.
    const Json::Value rows = ReplyMembers::ArrayOf(ParsedJson(c.data), "rows");
    EXPECT_TRUE(rows.isArray()) << c.data;
    EXPECT_EQ(rows.size(), c.size) << c.data;
  }
}

TEST(ReplyMembersTest, AMemberInHandReadsAsItDoesByName) {
  // Only agreement between the two forms is checked: 1e300, for instance, fits no 32-bit integer,
  // yet both must give the same answer.
  const char* const members[] = {R"("12.5")",       "7",    "-3",    "true",
                                 "false",           "null", R"("")", R"("王")",
                                 R"({"name":"x"})", "[1]",  "1e300", R"("abc")"};
  for (const char* member : members) {
    const Json::Value data = ParsedJson(std::string(R"({"m":)") + member + "}");
    const Json::Value& value = data["m"];
    EXPECT_EQ(ReplyMembers::DoubleOf(value), ReplyMembers::DoubleOf(data, "m")) << member;
    EXPECT_EQ(ReplyMembers::Int32Of(value), ReplyMembers::Int32Of(data, "m")) << member;
    EXPECT_EQ(ReplyMembers::BoolOf(value), ReplyMembers::BoolOf(data, "m")) << member;
    EXPECT_EQ(ReplyMembers::TextOf(value), ReplyMembers::TextOf(data, "m")) << member;
    EXPECT_EQ(ReplyMembers::WideOf(value), ReplyMembers::WideOf(data, "m")) << member;
  }
}

TEST(ReplyMembersTest, ForEachMemberVisitsEveryMemberOfAnObjectOnce) {
  std::vector<std::pair<std::string, std::string>> seen;
  ReplyMembers::ForEachMember(ParsedJson(R"({"b":"2","a":1,"名":"王","":null})"),
                              [&](std::string_view name, const Json::Value& member) {
                                // The name is copied, since the view may point into the temporary
                                // document while seen lives on.
                                seen.emplace_back(std::string(name), ReplyMembers::TextOf(member));
                              });
  // jsoncpp keeps members sorted by name, not in text order, so the empty name comes first and 名
  // last.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", ""}, {"a", "1"}, {"b", "2"}, {"名", "王"}};
  EXPECT_EQ(seen, expected);
  for (const char* data : {"[1,2]", "null", R"("text")", "3"}) {
    int visits = 0;
    ReplyMembers::ForEachMember(ParsedJson(data),
                                [&](std::string_view, const Json::Value&) { ++visits; });
    EXPECT_EQ(visits, 0) << data;
  }
}

}  // namespace
