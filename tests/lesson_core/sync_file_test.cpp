/*
 * Checks how the bytes of a synchronisation file become one command text, and which folders the
 * start-up sweep deletes. The joining tests build their input with SyncRecord, whose length field
 * counts its own 8-byte header, and compare the joined text. The folder test works on real
 * directories under the courseware folder.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <string>

#include "foundation/user_folders.h"
#include "lesson/core/sync_file.h"
#include "sync_file_record.h"
#include "tests/support/fresh_data_home.h"

namespace {

TEST(SyncFile, JoinsWholeRecordsAndStopsAtDamage) {
  const std::string two = SyncRecord("1:0.1,0.2;2:0.3,0.4") + SyncRecord("5:1;");
  struct Case {
    std::string data;
    std::string joined;
  };
  // A whole record adds its text and one ';', so "5:1;" comes out as "5:1;;". In the damaged cases
  // 7 is less than the header, 400 runs past the data and -8 is stored as 4294967288; the record
  // before each one is kept.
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
  // The marker record itself is left out along with all before it, while a tag that no record
  // carries selects everything.
  EXPECT_EQ(SyncFile::JoinRecords(data, "42"), "18:;;");
  EXPECT_EQ(SyncFile::JoinRecords(data, ""), "16:;;vexa-42-start;17:;;18:;;");
  EXPECT_EQ(SyncFile::JoinRecords(data, "7"), "16:;;vexa-42-start;17:;;18:;;");

  // With two markers for one tag the last one counts, so "18:;" is dropped too.
  const std::string later = data + SyncRecord("vexa-42-again") + SyncRecord("15:;");
  EXPECT_EQ(SyncFile::JoinRecords(later, "42"), "15:;;");
}

TEST(SyncFile, ADamagedMarkerRecordGivesNothing) {
  // A marker with a bad length must not fall back to returning the whole file.
  EXPECT_EQ(SyncFile::JoinRecords(SyncRecord("vexa-42-x", 3) + SyncRecord("18:;"), "42"), "");
  EXPECT_EQ(SyncFile::JoinRecords(SyncRecord("vexa-42-x", 900) + SyncRecord("18:;"), "42"), "");
}

TEST(SyncFile, TakesAtMostTheBoundOfRecords) {
  // An empty record joins to a single ';', so the size of the result is the number of records
  // taken.
  std::string data;
  const std::string record = SyncRecord("");
  data.reserve(record.size() * (SyncFile::kMaxRecords + 2));
  for (size_t i = 0; i < SyncFile::kMaxRecords + 2; ++i) {
    data += record;
  }
  EXPECT_EQ(SyncFile::JoinRecords(data, "").size(), SyncFile::kMaxRecords);
}

// A crash leaves download folders (a finished file, or a download's hidden temporary
// file) behind; the next start-up removes them and leaves the group class's board
// folders, named by seconds, alone.
TEST(SyncFile, LeftoverDownloadFoldersAreRemovedBoardFoldersStay) {
  const QDir root(QString::fromStdU16String(GetClassroomCoursewareDir()));
  const QStringList made = {"1765000000123", "1765000000456", "1765000000", "notes"};
  for (const QString& name : made) {
    ASSERT_TRUE(root.mkpath(name));
  }
  for (const QString& file : {QString("1765000000123/7002.gz"), QString("1765000000456/.a1b2c3"),
                              QString("1765000000/page_0.png"), QString("notes/a.txt")}) {
    QFile entry(root.filePath(file));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  }
  SyncFile::RemoveLeftovers();
  EXPECT_EQ(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"1765000000", "notes"}));
  EXPECT_TRUE(root.exists("1765000000/page_0.png"));
  for (const QString& name : made) {
    QDir(root.filePath(name)).removeRecursively();
  }
}

}  // namespace
