/*
 * Exercises the file helpers against a real temporary folder, then the functions that split a path
 * as pure text. The file tests build on each other's helpers: WriteStringToFile sets up the
 * content, and FilePathExists, GetFileSize64 or ReadFileToString check the outcome. Paths are
 * UTF-16 and may mix both kinds of slash. The path tests never touch the disk and run through
 * shared tables.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "foundation/file_util.h"
#include "foundation/string_util.h"

namespace {

// Each test gets a fresh folder, which QTemporaryDir removes with its contents when the fixture is
// destroyed.
class FileUtilTest : public ::testing::Test {
protected:
  std::u16string Path(const std::u16string& relative) const {
    // An empty relative path gives the temporary folder itself with a trailing slash, which the
    // tests use as an existing directory.
    return dir_.path().toStdU16String() + u"/" + relative;
  }
  // Plain system calls such as symlink need the path as UTF-8 bytes.
  std::string Native(const std::u16string& relative) const { return UTF16ToUTF8(Path(relative)); }
  bool IsDir(const std::u16string& relative) const { return FilePathExists(Path(relative), true); }

  QTemporaryDir dir_;
};

TEST_F(FileUtilTest, ExistsAsFileOrDirectory) {
  // The result is the number of bytes written, so the expected value is the length of the content.
  ASSERT_EQ(WriteStringToFile(Path(u"f.txt"), "x"), 1);
  EXPECT_TRUE(FilePathExists(Path(u"f.txt"), false));
  EXPECT_FALSE(FilePathExists(Path(u"f.txt"), true));
  EXPECT_TRUE(FilePathExists(Path(u""), true));
  EXPECT_FALSE(FilePathExists(Path(u"missing"), false));
  EXPECT_FALSE(FilePathExists(Path(u"missing"), true));
  EXPECT_FALSE(FilePathExists(u"", false));
}

TEST_F(FileUtilTest, CreateDirectoryRecursive) {
  // A folder that already exists counts as success; an empty path does not.
  EXPECT_TRUE(CreateDirectoryRecursive(Path(u"")));
  EXPECT_FALSE(CreateDirectoryRecursive(u""));
  ASSERT_TRUE(CreateDirectoryRecursive(Path(u"a")));
  // Backslashes, doubled separators and a trailing one are all accepted, and both missing levels
  // are created in one call.
  EXPECT_TRUE(CreateDirectoryRecursive(Path(u"a\\b//c\\")));
  EXPECT_TRUE(IsDir(u"a/b"));
  EXPECT_TRUE(IsDir(u"a/b/c"));
  EXPECT_TRUE(CreateDirectoryRecursive(Path(u"\u4e2d\u6587/d")));
  EXPECT_TRUE(IsDir(u"\u4e2d\u6587/d"));
}

TEST_F(FileUtilTest, CreateDirectoryRecursiveStopsAtAFileInTheWay) {
  // Zero is success here, since no bytes were to be written; failure is -1.
  ASSERT_EQ(WriteStringToFile(Path(u"file"), ""), 0);
  // An existing path is not enough: it has to be a directory, both as the last part and on the way
  // there.
  EXPECT_FALSE(CreateDirectoryRecursive(Path(u"file")));
  EXPECT_FALSE(CreateDirectoryRecursive(Path(u"file/sub")));
}

TEST_F(FileUtilTest, CreateDirectoryRecursiveLeadingSeparatorsCollapseToRoot) {
  // "//tmp/..." names the same folders as "/tmp/...".
  const std::u16string doubled = u"/" + Path(u"x/y");
  EXPECT_TRUE(CreateDirectoryRecursive(doubled));
  EXPECT_TRUE(IsDir(u"x/y"));
}

TEST_F(FileUtilTest, DeleteFilePathRemovesFilesAndLinksOnly) {
  ASSERT_EQ(WriteStringToFile(Path(u"target"), "keep"), 4);
  ASSERT_EQ(symlink(Native(u"target").c_str(), Native(u"link").c_str()), 0);
  EXPECT_TRUE(DeleteFilePath(Path(u"link")));
  // Deleting the link must not follow it, so the file it points to survives.
  EXPECT_TRUE(FilePathExists(Path(u"target"), false));
  EXPECT_TRUE(DeleteFilePath(Path(u"target")));
  EXPECT_FALSE(FilePathExists(Path(u"target"), false));
  EXPECT_FALSE(DeleteFilePath(Path(u"target")));
  ASSERT_TRUE(CreateDirectoryRecursive(Path(u"dir")));
  // Even an empty directory is refused.
  EXPECT_FALSE(DeleteFilePath(Path(u"dir")));
}

TEST_F(FileUtilTest, CopyFileOverwriteReplacesTarget) {
  ASSERT_EQ(WriteStringToFile(Path(u"from"), "new contents"), 12);
  ASSERT_EQ(WriteStringToFile(Path(u"to"), "old"), 3);
  EXPECT_TRUE(CopyFileOverwrite(Path(u"from"), Path(u"to")));
  std::string contents;
  ASSERT_TRUE(ReadFileToString(Path(u"to"), contents));
  EXPECT_EQ(contents, "new contents");
  EXPECT_FALSE(CopyFileOverwrite(Path(u"missing"), Path(u"to")));
  // Missing parent folders are not created for the target.
  EXPECT_FALSE(CopyFileOverwrite(Path(u"from"), Path(u"no/such/folder")));
}

TEST_F(FileUtilTest, CopyFileOntoItselfKeepsContents) {
  ASSERT_EQ(WriteStringToFile(Path(u"same"), "data"), 4);
  // Opening the target for writing would truncate the source before it is read, so copying a file
  // onto itself needs its own handling.
  EXPECT_TRUE(CopyFileOverwrite(Path(u"same"), Path(u"same")));
  std::string contents;
  ASSERT_TRUE(ReadFileToString(Path(u"same"), contents));
  EXPECT_EQ(contents, "data");
}

TEST_F(FileUtilTest, CopyFileOverwriteRefusesLongPaths) {
  ASSERT_EQ(WriteStringToFile(Path(u"from"), "x"), 1);
  const std::u16string prefix = Path(u"");
  // Pads the file name until the whole path has exactly 260 characters. The subtraction is
  // unsigned, so the temporary folder's path has to be shorter than that.
  const std::u16string long_target = prefix + std::u16string(260 - prefix.size(), u'n');
  ASSERT_EQ(long_target.size(), 260u);
  EXPECT_FALSE(CopyFileOverwrite(Path(u"from"), long_target));
  // The refusal comes before anything is created.
  EXPECT_FALSE(FilePathExists(long_target, false));
  // One character less is accepted, which puts the limit at 259.
  const std::u16string shorter = long_target.substr(0, 259);
  EXPECT_TRUE(CopyFileOverwrite(Path(u"from"), shorter));
}

TEST_F(FileUtilTest, FileSize) {
  ASSERT_EQ(WriteStringToFile(Path(u"five"), "12345"), 5);
  EXPECT_EQ(GetFileSize64(Path(u"five")), 5);
  EXPECT_EQ(GetFileSize64(Path(u"missing")), -1);
  // A directory reports 0, whereas a missing path gives -1, so 0 does not prove that there is a
  // file.
  EXPECT_EQ(GetFileSize64(Path(u"")), 0);
}

TEST_F(FileUtilTest, ReadFileToString) {
  std::string contents = "unchanged";
  EXPECT_FALSE(ReadFileToString(Path(u"missing"), contents));
  // A failed read leaves the caller's string alone, for a missing file as well as for a directory.
  EXPECT_EQ(contents, "unchanged");
  EXPECT_FALSE(ReadFileToString(Path(u""), contents));
  EXPECT_EQ(contents, "unchanged");
  ASSERT_EQ(WriteStringToFile(Path(u"empty"), ""), 0);
  EXPECT_TRUE(ReadFileToString(Path(u"empty"), contents));
  EXPECT_EQ(contents, "");
  // The explicit length of 6 keeps the bytes after the embedded zero. The zero, the byte 0xff and
  // the CR LF pair must all come back unchanged.
  const std::string binary("a\0\xff\r\nb", 6);
  ASSERT_EQ(WriteStringToFile(Path(u"binary"), binary), 6);
  EXPECT_TRUE(ReadFileToString(Path(u"binary"), contents));
  EXPECT_EQ(contents, binary);
}

TEST_F(FileUtilTest, WriteStringToFileTruncatesAndFailsWithoutFolder) {
  ASSERT_EQ(WriteStringToFile(Path(u"f"), "long text"), 9);
  EXPECT_EQ(WriteStringToFile(Path(u"f"), "ab"), 2);
  // The longer old text is gone, so writing replaces the file rather than overwriting its start.
  EXPECT_EQ(GetFileSize64(Path(u"f")), 2);
  EXPECT_EQ(WriteStringToFile(Path(u"no/such/f"), "x"), -1);
}

TEST_F(FileUtilTest, StreamsOpenAndClose) {
  FILE* stream = OpenFileStream(Path(u"created"), "a+");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(CloseFileStream(stream));
  EXPECT_TRUE(FilePathExists(Path(u"created"), false));
  // The mode may be given as UTF-16 too.
  stream = OpenFileStream(Path(u"created"), u"ab");
  ASSERT_NE(stream, nullptr);
  fputs("line\n", stream);
  EXPECT_TRUE(CloseFileStream(stream));
  EXPECT_EQ(GetFileSize64(Path(u"created")), 5);
  EXPECT_EQ(OpenFileStream(Path(u"missing"), "rb"), nullptr);
  // Closing a null stream counts as success, so callers need no check of their own.
  EXPECT_TRUE(CloseFileStream(nullptr));
}

// One row of a path table; result only matters when ok is true.
struct PathCase {
  std::u16string path;
  bool ok;
  std::u16string result;
};

// A failed call leaves its out parameter as it was.
template <size_t N>
void ExpectParts(bool (*part)(std::u16string_view, std::u16string&), const PathCase (&cases)[N]) {
  for (const PathCase& c : cases) {
    std::u16string out = u"kept";
    EXPECT_EQ(part(c.path, out), c.ok) << UTF16ToUTF8(c.path);
    // On failure the preset text has to be still there.
    EXPECT_EQ(out, c.ok ? c.result : u"kept") << UTF16ToUTF8(c.path);
  }
}

TEST(PathPartsTest, DirectoryFromPath) {
  // The directory keeps its last separator, of either kind. A path without a separator, or with
  // its only one at the very start, has no directory part and fails.
  const PathCase cases[] = {
      {u"D:\\dir\\file.txt", true, u"D:\\dir\\"},
      {u"D:\\dir\\", true, u"D:\\dir\\"},
      {u"D:/a/b", true, u"D:/a/"},
      {u"/home/u/f", true, u"/home/u/"},
      {u"file.txt", false, u""},
      {u"\\file.txt", false, u""},
      {u"/", false, u""},
      {u"", false, u""},
  };
  ExpectParts(GetDirectoryFromPath, cases);
}

TEST(PathPartsTest, FileNameFromPath) {
  // Here the text after the last separator must not be empty either. A bare file.txt fails because
  // it holds no separator at all.
  const PathCase cases[] = {
      {u"D:\\dir\\file.txt", true, u"file.txt"},
      {u"/a/b\\c", true, u"c"},
      {u"D:\\dir\\", false, u""},
      {u"file.txt", false, u""},
      {u"/file", false, u""},
  };
  ExpectParts(GetFileNameFromPath, cases);
}

TEST(PathPartsTest, FileExtension) {
  // The part starts at the last dot of the whole string and includes that dot, so a name ending in
  // a dot gives just the dot.
  const PathCase cases[] = {
      {u"a.tar.gz", true, u".gz"}, {u"D:\\d.x\\file", true, u".x\\file"},
      {u"name.", true, u"."},      {u"name", false, u""},
      {u"", false, u""},
  };
  ExpectParts(GetFileExtension, cases);
}

}  // namespace
