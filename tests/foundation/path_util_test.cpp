/*
 * Checks the path helpers against real files and against tables of strings. The folder tests build
 * a temporary tree whose links lead into a second temporary folder, so a helper that follows a
 * link shows up as a wrong size or a lost file. The name and path tests work on text alone and
 * cover links, over-long names and relative paths that try to leave their folder. The last test
 * looks at the permissions of a new file and of an existing one.
 */
#include "foundation/path_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ctime>
#include <regex>

#include "scoped_data_home.h"

namespace {

std::u16string Wide(const QString& text) { return text.toStdU16String(); }

// The file is closed when the helper returns, so its bytes are on disk before a size is read. A
// failed open ends only this helper; the caller goes on with the test marked as failed.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A tree of 3 + 4 + 5 bytes, with links that point outside it.
class FolderTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid() && outside_.isValid());
    QDir(root_.path()).mkpath("tree/sub/deeper");
    WriteFile(Tree("a.txt"), "abc");
    WriteFile(Tree("sub/b.bin"), "1234");
    WriteFile(Tree("sub/deeper/.hidden"), "12345");
    WriteFile(outside_.filePath("keep.txt"), "precious data");
    QDir(outside_.path()).mkpath("keep_dir");
    WriteFile(outside_.filePath("keep_dir/inner.txt"), "also precious");
    ASSERT_TRUE(QFile::link(outside_.filePath("keep.txt"), Tree("file_link")));
    ASSERT_TRUE(QFile::link(outside_.filePath("keep_dir"), Tree("sub/dir_link")));
    // The target is never created, so this link stays broken and the helpers have to cope with an
    // entry that leads nowhere.
    ASSERT_TRUE(QFile::link(outside_.filePath("missing"), Tree("dangling")));
  }
  QString Tree(const QString& relative = QString()) const {
    return root_.filePath("tree/" + relative);
  }

  QTemporaryDir root_;
  QTemporaryDir outside_;
};

TEST_F(FolderTreeTest, SizeCountsRegularFilesAndNeverFollowsLinks) {
  // The sum is 3 + 4 + 5. Following file_link or dir_link would each add 13 bytes from the outside
  // folder.
  EXPECT_EQ(GetDirectorySize(Wide(Tree())), 12);
  // Only b.bin and .hidden lie below sub, 4 + 5 bytes, and a closing backslash is taken as a
  // separator just like a slash.
  EXPECT_EQ(GetDirectorySize(Wide(Tree("sub\\"))), 9);
  EXPECT_EQ(GetDirectorySize(Wide(Tree("sub/"))), 9);
  // On POSIX systems a trailing slash makes a lookup go through the link, so the helper has to
  // recognise the link in spite of it. The 13 bytes of inner.txt must not appear.
  EXPECT_EQ(GetDirectorySize(Wide(Tree("sub/dir_link/"))), 0);
  EXPECT_EQ(GetDirectorySize(Wide(Tree("missing/"))), 0);
}

TEST_F(FolderTreeTest, DeleteRemovesTreeAndLinksButNotTheirTargets) {
  DeleteDirectoryTree(Wide(Tree()));
  EXPECT_FALSE(QFileInfo::exists(Tree()));
  EXPECT_TRUE(QFileInfo::exists(outside_.filePath("keep.txt")));
  EXPECT_TRUE(QFileInfo::exists(outside_.filePath("keep_dir/inner.txt")));
}

TEST_F(FolderTreeTest, DeleteThroughALinkedFolderDeletesNothing) {
  ASSERT_TRUE(QFile::link(outside_.filePath("keep_dir"), root_.filePath("linked")));
  // Here the link is the starting point and not an entry met on the way: both the target's content
  // and the link itself stay.
  DeleteDirectoryTree(Wide(root_.filePath("linked/")));
  EXPECT_TRUE(QFileInfo::exists(outside_.filePath("keep_dir/inner.txt")));
  EXPECT_TRUE(QFileInfo(root_.filePath("linked")).isSymLink());
}

TEST_F(FolderTreeTest, DeleteOfMissingFolderDoesNothing) {
  DeleteDirectoryTree(Wide(Tree("nothing/")));
  DeleteDirectoryTree(u"");
  EXPECT_TRUE(QFileInfo::exists(Tree("a.txt")));
}

TEST_F(FolderTreeTest, FileSizeBytes) {
  EXPECT_EQ(GetFileSizeBytes(Wide(Tree("sub/b.bin"))), 4);
  // Unlike the folder size, the size of a single file does follow a link: these are the 13 bytes
  // of keep.txt. A missing path and a folder both give 0.
  EXPECT_EQ(GetFileSizeBytes(Wide(Tree("file_link"))), 13);
  EXPECT_EQ(GetFileSizeBytes(Wide(Tree("missing"))), 0);
  EXPECT_EQ(GetFileSizeBytes(Wide(Tree("sub"))), 0);
}

// Asked for on any thread, the GUI thread too: it only computes the path.
TEST(LocalAppDataDirTest, UnderXdgDataHomeAndNeverMade) {
  ScopedDataHome home;
  const std::string dir = GetLocalAppDataDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(dir.rfind(home.Path().toStdString() + "/", 0), 0u) << dir;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir)));
}

TEST(AppDirectoryTest, FolderOfTheRunningProgram) {
  const QString dir = QString::fromStdU16String(GetAppDirectory());
  EXPECT_TRUE(dir.endsWith('/'));
  // Canonical paths drop the trailing slash and resolve links, so two spellings of the same folder
  // compare equal.
  EXPECT_EQ(QDir(dir).canonicalPath(),
            QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

TEST(FileNameFromUrlTest, LastPartOfLink) {
  // The query has to be cut off before the last separator is looked for, or the first link would
  // give "2" instead of "b.png". The extension is added only where the name has none, and a
  // backslash separates parts too.
  const struct {
    const char* link;
    const char* extension;
    const char* name;
  } kCases[] = {
      {"https://host/a/b.png?x=1/2", ".jpg", "b.png"},
      {"https://host/a/b?x=1", ".jpg", "b.jpg"},
      {"https://host/a/readme", "", "readme"},
      {"https://host/a\\..\\evil.exe", "", "evil.exe"},
      {"/etc/passwd", "", "passwd"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FileNameFromUrl(c.link, c.extension), c.name) << c.link;
  }
}

TEST(FileNameFromUrlTest, GeneratedWhenNoUsableName) {
  // A generated name is the time in seconds, an underscore, more digits and the given extension.
  const std::regex generated("([0-9]+)_[0-9]+\\.jpg");
  for (const char* link : {"picture", "/x", "https://host/dir/", "https://host/..",
                           "https://host/.", "https://host/a/..?q=1"}) {
    std::smatch parts;
    const std::string name = FileNameFromUrl(link, ".jpg");
    ASSERT_TRUE(std::regex_match(name, parts, generated)) << link << " -> " << name;
    // The clock may move on between the call and this check, hence the five seconds of room.
    EXPECT_LE(std::abs(std::stoll(parts[1]) - static_cast<long long>(std::time(nullptr))), 5);
  }
}

// Broken sequences decode to the replacement character, which encodes to other bytes, so a
// character cut in half does not survive the round trip.
bool IsWholeUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size())).toUtf8().toStdString() ==
         text;
}

TEST(ShortenFileNameTest, LongNamesFitAndKeepTheirExtension) {
  const std::string han = "\xE6\x96\x87";  // one character, three bytes
  std::string hanName;
  while (hanName.size() < 300) {
    hanName += han;
  }
  const struct {
    const char* what;
    std::string name;
    std::string extension;
  } cases[] = {
      {"ASCII with extension", std::string(300, 'a') + ".pptx", ".pptx"},
      {"three-byte characters", hanName + ".mp4", ".mp4"},
      {"characters in the extension", std::string(300, 'a') + "." + han + han, "." + han + han},
      {"no extension", std::string(400, 'b'), ""},
      {"an over-long extension is no extension", "a." + std::string(300, 'x'), ""},
      {"head of dots", std::string(300, '.'), ""},
  };
  for (const auto& c : cases) {
    // Up to two more bytes move where the cut falls inside a character.
    for (size_t more = 0; more < 3; ++more) {
      const std::string name = std::string(more, 'x') + c.name;
      const std::string shortened = ShortenFileName(name);
      EXPECT_LE(shortened.size(), kMaxFileNameBytes) << c.what;
      // Stepping back to the start of a three-byte character gives up at most two bytes, so a much
      // shorter result means that too much was cut.
      EXPECT_GE(shortened.size(), kMaxFileNameBytes - 3) << c.what;
      EXPECT_TRUE(IsWholeUtf8(shortened)) << c.what;
      EXPECT_TRUE(IsPlainFileName(shortened)) << c.what;
      // Where no extension is expected this compares two empty strings and holds for any result.
      EXPECT_EQ(shortened.substr(shortened.size() - c.extension.size()), c.extension) << c.what;
      // The same input must give the same name each time, so the result may not depend on a clock
      // or a counter.
      EXPECT_EQ(ShortenFileName(name), shortened) << c.what;
    }
  }
  // This name is exactly at the limit, with four bytes for ".bin", and must come back unchanged.
  const std::string fits = std::string(kMaxFileNameBytes - 4, 'n') + ".bin";
  EXPECT_EQ(ShortenFileName(fits), fits);
  const std::string head(300, 'h');
  // The two names differ only beyond the cut, so the shortened form has to carry something derived
  // from the whole name.
  EXPECT_NE(ShortenFileName(head + "1.bin"), ShortenFileName(head + "2.bin"));
}

TEST(PlainFileNameTest, OneEntryOnly) {
  EXPECT_TRUE(IsPlainFileName("a.txt"));
  EXPECT_TRUE(IsPlainFileName("..."));
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."),
                                 std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
}

TEST(ResolveInsideFolderTest, LexicalResolution) {
  // The depth may never fall below the folder, even for a moment: in "a/../../x" the first ".."
  // returns to the folder and the second leaves it. The entry with a NUL is given its length of
  // 10, since otherwise the string would end after "a" and be a valid path.
  const struct {
    std::string relative;
    bool inside;
    std::string resolved;
  } kCases[] = {
      {"a.txt", true, "a.txt"},
      {"dir/sub/file", true, "dir/sub/file"},
      {"dir\\sub\\file", true, "dir/sub/file"},
      {"./a//b/./c/", true, "a/b/c"},
      {"a/../b", true, "b"},
      {"", true, ""},
      {"./", true, ""},
      {"../x", false, ""},
      {"a/../../x", false, ""},
      {"..", false, ""},
      {"..\\x", false, ""},
      {"/etc/passwd", false, ""},
      {"\\share\\x", false, ""},
      {"C:\\x", false, ""},
      {"c:x", false, ""},
      {std::string("a\0/../../x", 10), false, ""},
  };
  for (const auto& c : kCases) {
    // The old content shows that success overwrites the result even when the resolved path is
    // empty. After a refusal the result is not looked at.
    std::string resolved = "stale";
    EXPECT_EQ(ResolveInsideFolder(c.relative, resolved), c.inside) << c.relative;
    if (c.inside) {
      EXPECT_EQ(resolved, c.resolved) << c.relative;
    }
  }
}

}  // namespace

namespace {

TEST(OwnerOnlyFileTest, CreatesOrTightens) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath("fresh.dat");
  ASSERT_TRUE(MakeOwnerOnlyFile(Wide(fresh)));
  EXPECT_EQ(QFileInfo(fresh).size(), 0);
  EXPECT_EQ(QFile::permissions(fresh) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
            0);

  const QString existing = dir.filePath("existing.dat");
  WriteFile(existing, "kept");
  // Read access is opened up explicitly, because the process's umask may already have withheld it
  // and then there would be nothing to tighten.
  QFile::setPermissions(existing,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  ASSERT_TRUE(MakeOwnerOnlyFile(Wide(existing)));
  EXPECT_EQ(QFile::permissions(existing) & (QFile::ReadGroup | QFile::ReadOther), 0);
  EXPECT_TRUE(QFile::permissions(existing) & QFile::ReadOwner);
  // The four bytes of "kept" show that an existing file is not truncated.
  EXPECT_EQ(QFileInfo(existing).size(), 4);

  EXPECT_FALSE(MakeOwnerOnlyFile(Wide(dir.filePath("missing/x.dat"))));
}

}  // namespace
