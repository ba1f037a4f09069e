/*
 * Checks the text form of commands in both directions, plus the numbers used for synchronisation.
 * Parse splits a text at semicolons and reads each piece by its type; Format writes one record, or
 * an empty text when it refuses. The tests compare single fields, count what was skipped, and
 * finally feed written records back to the parser.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lesson/core/command_text.h"

namespace {

// Parses under the bound for live texts; pass a pointer to learn whether the text held a piece at
// all, even a refused one.
CommonCommandInfoVec ParseAll(const std::string& text, bool* any = nullptr) {
  CommonCommandInfoVec records;
  const CommandText::ParseResult result =
      CommandText::Parse(text, CommandText::kMaxLiveRecords, &records);
  if (any) {
    *any = result.any_piece;
  }
  return records;
}

// A row names only the fields its type fills; the others default to zero or empty and are checked
// too, so a value put in the wrong field fails.
struct ParseCase {
  const char* text;
  int type;  // 0: no record
  int32_t i1 = 0;
  int32_t i2 = 0;
  const char* s1 = "";
  const char* s2 = "";
  double d1 = 0;
  double d2 = 0;
  int64_t l1 = 0;
  int64_t l2 = 0;
};

TEST(CommandTextParse, ReadsEachRecordAsItsTypeSays) {
  // Strictness depends on the type. Type 5 needs a whole number that fits 32 bits, while 46 takes
  // the leading digits, so 12abc gives 12 and abc gives 0. Type 49 keeps two parts and drops a
  // third, but 33 keeps all that follows its number, commas included. Empty parts between numbers
  // are skipped, so 0.5,,0.25 is still a pair. A piece without a colon serves as its own argument,
  // as the bare 6 shows.
  const ParseCase cases[] = {
      {"8", 8},
      {"6", 6, 0, 0, "6"},
      {":6", 0},
      {"07:1;", 0},
      {" 7:1,2;", 0},
      {"7:12345,67890;", 7, 0, 0, "", "", 0, 0, 12345, 67890},
      {"1:0.5;", 0},
      {"1:0.5,0.25,9;", 0},
      {"1:0.5,,0.25;", 1, 0, 0, "", "", 0.5, 0.25},
      {"5:abc;", 0},
      {"5:12abc;", 0},
      {"5:99999999999;", 0},
      {"5:3;", 5, 3},
      {"46:abc;", 46, 0},
      {"46:12abc;", 46, 12},
      {"49:only;", 49, 0, 0, "only", ""},
      {"49:a,b,c;", 49, 0, 0, "a", "b"},
      {"33:2,a,b;", 33, 2, 0, "a,b"},
      {"33:2;", 33, 2, 0, ""},
      {"33:;", 0},
      {"13:3,7;", 13, 3, 7},
      {"13:3;", 0},
      {"50:99,1;", 50, 1, 0, "", "", 0, 0, 99},
      {"51:x;", 51},
      {"9:12.5;", 9, 0, 0, "12.5"},
      {"4:#0097db;", 4, 0, 0, "#0097db"},
      {"12:77:x,y;", 12, 0, 0, "77:x,y"},
      {"19:1;", 0},
      {"20:1;", 0},
      {"28:1;", 0},
      {"40:1;", 0},
      {"0:1;", 0},
      {"57:1;", 0},
      {"-1:1;", 0},
      {"100:1;", 0},
      {"53:7;", 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const CommonCommandInfoVec records = ParseAll(c.text);
    if (c.type == 0) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    const CommonCommandInfo& r = records[0];
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.i1, c.i1);
    EXPECT_EQ(r.i2, c.i2);
    EXPECT_EQ(r.s1, c.s1);
    EXPECT_EQ(r.s2, c.s2);
    EXPECT_DOUBLE_EQ(r.d1, c.d1);
    EXPECT_DOUBLE_EQ(r.d2, c.d2);
    EXPECT_EQ(r.l1, c.l1);
    EXPECT_EQ(r.l2, c.l2);
  }
}

TEST(CommandTextParse, SplitsRecordsAndReportsEmptyTexts) {
  // Starts as true so that the first check fails if the parser does not report an empty text.
  bool any = true;
  EXPECT_TRUE(ParseAll("", &any).empty());
  EXPECT_FALSE(any);
  EXPECT_TRUE(ParseAll(";;;", &any).empty());
  EXPECT_FALSE(any);
  // A leading zero makes the piece invalid, but it still counts as a piece.
  EXPECT_TRUE(ParseAll("07:1;", &any).empty());
  EXPECT_TRUE(any);

  // Empty pieces and the stray x are skipped without harming their neighbours, and the last record
  // needs no closing semicolon.
  const CommonCommandInfoVec records = ParseAll(";16:;;18:;x;5:2");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].type, 16);
  EXPECT_EQ(records[1].type, 18);
  EXPECT_EQ(records[2].type, 5);
}

// Both 53 records are counted whatever their argument, and neither reaches the list. Type 8 is
// kept even with an empty argument.
TEST(CommandTextParse, CountsSynchronisationRequestsWithoutKeepingThem) {
  CommonCommandInfoVec records;
  const auto result = CommandText::Parse("53:1;8:;53:9;", CommandText::kMaxLiveRecords, &records);
  EXPECT_EQ(result.sync_requests, 2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, 8);
}

// Past the bound not even the first records are kept. The same 100000 records pass once the caller
// gives a larger bound.
TEST(CommandTextParse, RefusesATextOverTheBoundWhole) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += "2:0.5,0.5;";
  }
  CommonCommandInfoVec records;
  const auto live = CommandText::Parse(text, CommandText::kMaxLiveRecords, &records);
  EXPECT_TRUE(live.over_bound);
  EXPECT_TRUE(records.empty());
  CommandText::Parse(text, 1000001, &records);
  EXPECT_EQ(records.size(), 100000u);
}

TEST(CommandTextFormat, WritesEachTypeInItsFormat) {
  // Format takes untyped pointers, so each argument must have the exact type its command expects:
  // doubles for a position, 32 bits for a page, 64 bits for a course. Type 50 mixes a 64-bit and a
  // 32-bit value.
  const double x = 0.5, y = 0.25, price = 12.5;
  const int32_t page = 3, second = 4;
  const int64_t course = 1234567890123, start = 42;
  EXPECT_EQ(CommandText::Format(1, &x, &y), "1:0.500000,0.250000;");
  // A price is written in its short form, unlike positions, which get six decimals.
  EXPECT_EQ(CommandText::Format(9, &price, nullptr), "9:12.5;");
  EXPECT_EQ(CommandText::Format(18, nullptr, nullptr), "18:;");
  EXPECT_EQ(CommandText::Format(20, &page, nullptr), "");
  EXPECT_EQ(CommandText::Format(0, &page, nullptr), "");
  EXPECT_EQ(CommandText::Format(57, &page, nullptr), "");
  EXPECT_EQ(CommandText::Format(5, &page, nullptr), "5:3;");
  EXPECT_EQ(CommandText::Format(7, &course, &start), "7:1234567890123,42;");
  EXPECT_EQ(CommandText::Format(8, &course, nullptr), "8:1234567890123;");
  EXPECT_EQ(CommandText::Format(34, &page, &second), "34:3,4;");
  EXPECT_EQ(CommandText::Format(50, &course, &page), "50:1234567890123,3;");
  EXPECT_EQ(CommandText::Format(33, &page, "a,b"), "33:3,a,b;");
  EXPECT_EQ(CommandText::Format(49, "name", "http://x/v.mp4"), "49:name,http://x/v.mp4;");
  EXPECT_EQ(CommandText::Format(13, "13,2", nullptr), "13:13,2;");
  EXPECT_EQ(CommandText::Format(4, "0097db", nullptr), "4:0097db;");
}

// A semicolon would end the record and let the rest be read as another one, such as 8:. Control
// characters and a missing required argument are refused as well.
TEST(CommandTextFormat, RefusesTextsThatWouldForgeRecords) {
  const int32_t page = 1;
  EXPECT_EQ(CommandText::Format(6, "http://a;8:", nullptr), "");
  EXPECT_EQ(CommandText::Format(6, "line\nbreak", nullptr), "");
  EXPECT_EQ(CommandText::Format(6, "tab\there", nullptr), "");
  EXPECT_EQ(CommandText::Format(33, &page, "a;b"), "");
  EXPECT_EQ(CommandText::Format(49, "a,b", "c"), "");
  // A comma is refused only in the first part, where it would move the split; in the second it is
  // written as it is.
  EXPECT_EQ(CommandText::Format(49, "a", "c,d"), "49:a,c,d;");
  EXPECT_EQ(CommandText::Format(6, nullptr, nullptr), "");
  EXPECT_EQ(CommandText::Format(5, nullptr, nullptr), "");
  EXPECT_EQ(CommandText::Format(6, "http://a/b.png", nullptr), "6:http://a/b.png;");
}

TEST(CommandTextFormat, WrittenRecordsReadBack) {
  const double x = 0.125, y = 1.0;
  // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would change
  // it. The negative start checks that the sign survives.
  const int64_t course = 9007199254740993, start = -5;
  const std::string text = CommandText::Format(25, &x, &y) +
                           CommandText::Format(7, &course, &start) +
                           CommandText::Format(6, "http://h/p.png", nullptr);
  const CommonCommandInfoVec records = ParseAll(text);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].type, 25);
  EXPECT_DOUBLE_EQ(records[0].d1, 0.125);
  EXPECT_DOUBLE_EQ(records[0].d2, 1.0);
  EXPECT_EQ(records[1].l1, course);
  EXPECT_EQ(records[1].l2, start);
  EXPECT_EQ(records[2].s1, "http://h/p.png");
}

// The second number is the synchronisation type, and 0 means that the type has none. The order is
// not regular (47 gives 15 but 46 gives 16), so the numbers cannot be computed from one another.
TEST(CommandTextSync, NumbersFollowTheReplayTable) {
  const std::pair<int, int> pairs[] = {
      {0, 1},   {7, 2},   {8, 3},   {9, 4},   {10, 5},  {12, 6},  {13, 7},  {19, 8},  {28, 9},
      {30, 10}, {31, 11}, {32, 12}, {36, 13}, {37, 14}, {47, 15}, {46, 16}, {48, 17}, {14, 18},
      {49, 19}, {50, 20}, {51, 21}, {1, 22},  {6, 27},  {11, 28}, {15, 29}, {18, 32}, {21, 33},
      {27, 39}, {33, 40}, {35, 42}, {38, 43}, {39, 44}, {43, 45}, {45, 47}, {20, 0},  {29, 0},
      {40, 0},  {42, 0},  {52, 0},  {53, 0},  {56, 0},  {57, 0},  {-1, 0}};
  for (const auto& [type, sync] : pairs) {
    EXPECT_EQ(CommandText::ToSyncCommandType(type), sync) << type;
  }
}

}  // namespace
