/*
 * Checks how WbDataRecorder turns command texts into timed records and gets them to disk. Append
 * stamps a text and buffers it, PickFile settles the file, Flush moves the buffer into that file,
 * and Snapshot returns file and buffer together. The clock, and in some tests the write function,
 * are passed in, so elapsed times and failed writes can be set exactly. Tests that need a folder
 * get a newly emptied one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "classroom/wb_data_recorder.h"
#include "foundation/file_util.h"
#include "tests/support/fresh_data_home.h"

namespace {

// The slash at the end is needed because the recorder puts folder and file name together without
// adding one.
std::u16string FreshFolder(const char* name) {
  const QString path = ScratchPath(QStringLiteral("wb_recorder_%1").arg(name));
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return (path + "/").toStdU16String();
}

// A failed ASSERT in a helper returns from the helper only; the test is marked as failed but goes
// on.
void Touch(const std::u16string& folder, const char* name) {
  QFile file(QString::fromStdU16String(folder) + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Builds the string byte by byte, since a string made from a plain literal would stop at the first
// zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out.push_back(static_cast<char>(v));
  }
  return out;
}

TEST(WbDataRecorder, RecordIsLengthThenElapsedLittleEndianThenText) {
  // The length counts the 8 header bytes too: 8 + 6 characters = 14. The elapsed time 0x01020304
  // is stored lowest byte first, as 4, 3, 2, 1. An empty text still makes a record of 8 bytes.
  EXPECT_EQ(WbDataRecorder::MakeRecord("7:1,2;", 0x01020304),
            Bytes({14, 0, 0, 0, 4, 3, 2, 1}) + "7:1,2;");
  EXPECT_EQ(WbDataRecorder::MakeRecord("", 0), Bytes({8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WbDataRecorder, StampsMillisecondsSinceTheBaseInTheLow32Bits) {
  // The time since the base is 2^32 + 5, which does not fit the 32-bit field, so 5 is what
  // remains.
  int64_t now = 1000 + (int64_t(1) << 32) + 5;
  WbDataRecorder recorder([&now] { return now; });
  recorder.SetBaseTimeMs(1000);
  recorder.Append("a");
  std::string data;
  ASSERT_TRUE(recorder.Snapshot(&data));
  EXPECT_EQ(data, Bytes({9, 0, 0, 0, 5, 0, 0, 0}) + "a");
}

TEST(WbDataRecorder, EchoOfTheStartRecordIsDroppedOnce) {
  WbDataRecorder recorder([] { return int64_t(0); });
  recorder.SetPendingStartRecord("7:42,9;");
  // One text with two commands is split into a record for each. The first matches the pending
  // start record and is dropped, which uses up the pending text, so the same command in the next
  // call is kept.
  recorder.Append("7:42,9;19:9;");
  recorder.Append("7:42,9;");
  std::string data;
  ASSERT_TRUE(recorder.Snapshot(&data));
  EXPECT_EQ(data,
            WbDataRecorder::MakeRecord("19:9;", 0) + WbDataRecorder::MakeRecord("7:42,9;", 0));
}

TEST(WbDataRecorder, NamesANewFileByItemCountAndBase) {
  std::u16string folder = FreshFolder("name");
  WbDataRecorder recorder([] { return int64_t(0); });
  recorder.SetBaseTimeMs(1700000000123);
  EXPECT_TRUE(recorder.PickFile(folder, 42, 3));
  EXPECT_EQ(recorder.FileName(), u"42_3_1700000000123_tea.txt");
  EXPECT_EQ(recorder.FilePath(), folder + u"42_3_1700000000123_tea.txt");
  // Once a file is chosen, a second pick is refused and the name stays.
  EXPECT_FALSE(recorder.PickFile(folder, 43, 1));
  EXPECT_EQ(recorder.FileName(), u"42_3_1700000000123_tea.txt");
}

TEST(WbDataRecorder, EarlierFileIsFoundByTheItemId) {
  struct Case {
    const char* file;
    int64_t item;
    bool found;
    int64_t base;
  };
  // The id must match from the start of the name, so 142 is not taken for 42. An empty part after
  // the id is accepted, but a missing base, an extra part or a letter in the base rules the file
  // out.
  const std::vector<Case> cases = {
      {"42_3_555_tea.txt", 42, true, 555}, {"42__3_555_tea.txt", 42, true, 555},
      {"43_3_555_tea.txt", 42, false, 0},  {"142_3_555_tea.txt", 42, false, 0},
      {"42_3_tea.txt", 42, false, 0},      {"42_3_555_x_tea.txt", 42, false, 0},
      {"42_3_5a5_tea.txt", 42, false, 0},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the file of the case before cannot be found.
    std::u16string folder = FreshFolder("find");
    Touch(folder, c.file);
    std::u16string name;
    int64_t base = 0;
    EXPECT_EQ(WbDataRecorder::FindEarlierFile(folder, c.item, &name, &base), c.found) << c.file;
    if (c.found) {
      EXPECT_EQ(QString::fromStdU16String(name), QString(c.file));
      EXPECT_EQ(base, c.base) << c.file;
    }
  }
}

TEST(WbDataRecorder, AnEarlierFileKeepsItsBaseForNewRecords) {
  std::u16string folder = FreshFolder("reuse");
  Touch(folder, "42_3_1000_tea.txt");
  WbDataRecorder recorder([] { return int64_t(1500); });
  recorder.SetBaseTimeMs(1400);
  // The base 1000 in the found file's name replaces the 1400 set above, and the lesson count 4
  // does not rename it. At time 1500 the new record is stamped 500 and not 100, in line with the
  // records already in the file.
  ASSERT_TRUE(recorder.PickFile(folder, 42, 4));
  EXPECT_EQ(recorder.FileName(), u"42_3_1000_tea.txt");
  recorder.Append("x");
  ASSERT_TRUE(recorder.Flush());
  std::string content;
  ASSERT_TRUE(ReadFileToString(recorder.FilePath(), content));
  EXPECT_EQ(content, WbDataRecorder::MakeRecord("x", 500));
}

TEST(WbDataRecorder, FlushWritesOnlyWhatAFailedWriteLeft) {
  std::string file;
  // What the write function returns on each call: -1 is a failure, 5 means five bytes were taken,
  // and -2 is this test's own mark for writing everything.
  std::vector<int64_t> results = {-1, 5, -2};
  size_t call = 0;
  WbDataRecorder recorder([] { return int64_t(0); },
                          [&](const std::u16string&, std::string_view bytes) -> int64_t {
                            int64_t result = call < results.size() ? results[call] : -2;
                            ++call;
                            if (result == -2) {
                              result = static_cast<int64_t>(bytes.size());
                            }
                            if (result > 0) {
                              file.append(bytes.substr(0, static_cast<size_t>(result)));
                            }
                            return result;
                          });
  recorder.PickFile(FreshFolder("partial"), 1, 1);
  recorder.Append("hello");
  const std::string record = WbDataRecorder::MakeRecord("hello", 0);
  EXPECT_FALSE(recorder.Flush());  // cannot open: all kept
  EXPECT_EQ(recorder.BufferedBytes(), record.size());
  EXPECT_FALSE(recorder.Flush());  // five bytes written
  // The record has 8 + 5 = 13 bytes, so 8 are left and the next flush must start at the sixth
  // byte.
  EXPECT_EQ(recorder.BufferedBytes(), record.size() - 5);
  EXPECT_TRUE(recorder.Flush());
  EXPECT_EQ(recorder.BufferedBytes(), 0u);
  // Equal to one record: no byte was lost or written twice across the three tries.
  EXPECT_EQ(file, record);
}

TEST(WbDataRecorder, NothingIsWrittenBeforeAFileIsPicked) {
  int writes = 0;
  WbDataRecorder recorder([] { return int64_t(0); },
                          [&](const std::u16string&, std::string_view bytes) {
                            ++writes;
                            return static_cast<int64_t>(bytes.size());
                          });
  recorder.Append("early");
  // Having no file yet does not count as a failure. The write function is not called and the 13
  // bytes stay in the buffer for later.
  EXPECT_TRUE(recorder.Flush());
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(recorder.BufferedBytes(), WbDataRecorder::MakeRecord("early", 0).size());
}

TEST(WbDataRecorder, SnapshotIsTheFileFollowedByTheBuffer) {
  WbDataRecorder recorder([] { return int64_t(0); });
  recorder.PickFile(FreshFolder("snapshot"), 7, 1);
  // 92 characters and the 8-byte header make 100 bytes in the file; the 12 below make 20 in the
  // buffer, 120 together. Taking the snapshot leaves the 20 buffered.
  recorder.Append(std::string(92, 'f'));
  ASSERT_TRUE(recorder.Flush());
  recorder.Append(std::string(12, 'b'));
  std::string data;
  ASSERT_TRUE(recorder.Snapshot(&data));
  EXPECT_EQ(data.size(), 120u);
  EXPECT_EQ(recorder.BufferedBytes(), 20u);
}

}  // namespace
