#include <gtest/gtest.h>

#include <string>

#include "lesson/core/sync_file.h"
#include "sync_file_record.h"

namespace {

TEST(SyncFile, JoinsWholeRecordsAndStopsAtDamage) {
  const std::string two = SyncRecord("1:0.1,0.2;2:0.3,0.4") + SyncRecord("5:1;");
  struct Case {
    std::string data;
    std::string joined;
  };
  const Case cases[] = {
      {"", ""},
      {two, "1:0.1,0.2;2:0.3,0.4;5:1;;"},
      {two + "abc", "1:0.1,0.2;2:0.3,0.4;5:1;;"},
      {SyncRecord("8:;") + SyncRecord("9:1.0;", 7), "8:;;"},
      {SyncRecord("8:;") + SyncRecord("9:1.0;", 400), "8:;;"},
      {SyncRecord("8:;") + SyncRecord("9:1.0;", -8), "8:;;"},
      {SyncRecord("8:;").substr(0, 9), ""},
      {SyncRecord(""), ";"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SyncFile::JoinRecords(c.data, ""), c.joined);
  }
}

TEST(SyncFile, TakesOnlyTheRecordsAfterTheTagMarker) {
  const std::string data =
      SyncRecord("16:;") + SyncRecord("vexa-42-start;17:;") + SyncRecord("18:;");
  EXPECT_EQ(SyncFile::JoinRecords(data, "42"), "18:;;");
  EXPECT_EQ(SyncFile::JoinRecords(data, ""), "16:;;vexa-42-start;17:;;18:;;");
  EXPECT_EQ(SyncFile::JoinRecords(data, "7"), "16:;;vexa-42-start;17:;;18:;;");

  const std::string later = data + SyncRecord("vexa-42-again") + SyncRecord("15:;");
  EXPECT_EQ(SyncFile::JoinRecords(later, "42"), "15:;;");
}

TEST(SyncFile, ADamagedMarkerRecordGivesNothing) {
  EXPECT_EQ(SyncFile::JoinRecords(SyncRecord("vexa-42-x", 3) + SyncRecord("18:;"), "42"), "");
  EXPECT_EQ(SyncFile::JoinRecords(SyncRecord("vexa-42-x", 900) + SyncRecord("18:;"), "42"), "");
}

TEST(SyncFile, TakesAtMostTheBoundOfRecords) {
  std::string data;
  const std::string record = SyncRecord("");
  data.reserve(record.size() * (SyncFile::kMaxRecords + 2));
  for (size_t i = 0; i < SyncFile::kMaxRecords + 2; ++i) {
    data += record;
  }
  EXPECT_EQ(SyncFile::JoinRecords(data, "").size(), SyncFile::kMaxRecords);
}

}  // namespace
