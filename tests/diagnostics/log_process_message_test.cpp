/*
 * Pins the exact text exchanged with the log process. An ExtOf function turns its values into
 * styled JSON text, and MakeLogProcessMessage wraps that text as a string next to the command
 * number. The comparisons cover indentation, key order and the final newline, so a change in the
 * JSON writer's style shows up here as well.
 */
#include <gtest/gtest.h>

#include "diagnostics/log/log_process_message.h"
#include "foundation/styled_json.h"

TEST(LogProcessMessage, CommandZeroCarriesEmptyStringExt) {
  EXPECT_EQ(StyledJsonText(MakeLogProcessMessage(0, "")),
            "{\n   \"command\" : 0,\n   \"ext\" : \"\"\n}\n");
}

TEST(LogProcessMessage, ApiSettingMembersInAscendingOrder) {
  // Values are given in the order of the struct's members but printed sorted by key: the port
  // comes first here and fourth in the text.
  LogProcessApiSetting setting{443, "k", "/api", "30", "4.1.4.0", "3.5.0", "https://h"};
  EXPECT_EQ(ExtOfApiSetting(setting),
            "{\n   \"api_host\" : \"https://h\",\n   \"context\" : \"/api\",\n   \"inner_version\" "
            ": \"30\",\n"
            "   \"port\" : 443,\n   \"server_version\" : \"3.5.0\",\n   \"sign_key\" : \"k\",\n"
            "   \"version\" : \"4.1.4.0\"\n}\n");
}

TEST(LogProcessMessage, ExtIsEscapedStringInsideMessage) {
  // Escaping happens twice, as the ext is JSON inside a JSON string: one backslash of the path is
  // two in the ext and four in the message.
  const std::string ext = ExtOfUploadFile("C:\\a\\b.dmp");
  EXPECT_EQ(ext, "{\n   \"file\" : \"C:\\\\a\\\\b.dmp\"\n}\n");
  EXPECT_EQ(StyledJsonText(MakeLogProcessMessage(1, ext)),
            "{\n   \"command\" : 1,\n   \"ext\" : \"{\\n   \\\"file\\\" : "
            "\\\"C:\\\\\\\\a\\\\\\\\b.dmp\\\"\\n}\\n\"\n}\n");
}

TEST(LogProcessMessage, UploadApiSettingWithoutExtraGivesNull) {
  // An empty map is written as null, not as an empty object.
  EXPECT_EQ(ExtOfUploadApiSetting("/file-upload/token", 1, "filename", {}),
            "{\n   \"api_name\" : \"/file-upload/token\",\n   \"api_type\" : 1,\n   \"extra_kv\" : "
            "null,\n"
            "   \"file_name\" : \"filename\"\n}\n");
  EXPECT_EQ(
      ExtOfUploadApiSetting("/t", 1, "filename", {{"type", "course-note"}}),
      "{\n   \"api_name\" : \"/t\",\n   \"api_type\" : 1,\n   \"extra_kv\" : {\n      \"type\" : "
      "\"course-note\"\n   },\n   \"file_name\" : \"filename\"\n}\n");
}

TEST(LogProcessMessage, UserIdWidths) {
  // Larger than 2147483647, so the id would turn negative if it passed through a signed 32-bit
  // integer.
  const int64_t big = 3000000000LL;
  EXPECT_NE(ExtOfClassLogDir(big, "/d").find("\"user_id\" : 3000000000"), std::string::npos);
  EXPECT_EQ(ExtOfLoginInfo("a", "t", 7),
            "{\n   \"auth\" : \"a\",\n   \"token\" : \"t\",\n   \"user_id\" : 7\n}\n");
  // The provisional user id of a crash restart before sign-in.
  EXPECT_NE(ExtOfLoginInfo("a", "t", 2147483650LL).find("\"user_id\" : 2147483650"),
            std::string::npos);
}

TEST(LogProcessMessage, NonAsciiPathTravelsAsUtf8) {
  const std::string path = "/home/\xe8\x80\x81\xe5\xb8\x88/log.txt";
  EXPECT_EQ(ExtOfClassLogFile(path), "{\n   \"log_dir\" : \"" + path + "\"\n}\n");
}

TEST(LogProcessMessage, ExtLimitBoundary) {
  // 1024 characters still fit, 1025 do not; the client drops messages by this limit.
  EXPECT_TRUE(LogProcessExtFits(std::string(1024, 'x')));
  EXPECT_FALSE(LogProcessExtFits(std::string(1025, 'x')));
}
