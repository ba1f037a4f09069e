#include "foundation/styled_json.h"

#include <gtest/gtest.h>

namespace {

// The form stored records and exchanged texts are read in: three blanks a
// level, never a tab, nested values behind their names, text as UTF-8.
TEST(StyledJsonText, ThreeBlanksALevelAndALineFeedAtTheEnd) {
  Json::Value root(Json::objectValue);
  root["name"] = "林";
  root["inner"]["page"] = 3;
  root["pages"].append(1);
  root["pages"].append(2);
  root["rows"].append(root["inner"]);
  EXPECT_EQ(StyledJsonText(root),
            "{\n"
            "   \"inner\" : {\n"
            "      \"page\" : 3\n"
            "   },\n"
            "   \"name\" : \"林\",\n"
            "   \"pages\" : [ 1, 2 ],\n"
            "   \"rows\" : [\n"
            "      {\n"
            "         \"page\" : 3\n"
            "      }\n"
            "   ]\n"
            "}\n");
  EXPECT_EQ(StyledJsonText(Json::Value(Json::objectValue)), "{}\n");
  EXPECT_EQ(StyledJsonText(Json::Value(3)), "3\n");
  EXPECT_EQ(StyledJsonText(Json::Value("a\nb")), "\"a\\nb\"\n");
}

}  // namespace
