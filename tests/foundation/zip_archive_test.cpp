/*
 * Runs ZipFiles and UnzipToFolder on real files in a temporary folder that is new for each test.
 * The helpers build and read archives with minizip directly, so neither function is used to check
 * the other. UnzipToFolder returns the path of the last matching entry it wrote, or an empty
 * string, and the tests compare that result with what is on disk. A name that leads out of the
 * folder, or too large a declared total, rejects the whole archive, while a damaged entry costs
 * only itself.
 */
#include "foundation/zip_archive.h"

#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <utility>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// method is what the archive records: 0 for bytes stored as they are, Z_DEFLATED for compressed
// ones.
struct StoredEntry {
  std::string data;
  unsigned long method = 0;
};

// declared goes into the archive as the unpacked size whatever the length of data; with
// crc_matches false a fixed number takes the place of the real checksum.
struct ForgedEntry {
  std::string name;
  std::string data;
  uint64_t declared;
  bool crc_matches;
};

class ZipArchiveTest : public ::testing::Test {
protected:
  QString Path(const QString& relative) const { return dir_.filePath(relative); }
  // ZipFiles takes UTF-16 paths while minizip and the inputs of UnzipToFolder are narrow, so both
  // forms are needed.
  std::u16string Wide(const QString& relative) const { return Path(relative).toStdU16String(); }
  std::string Narrow(const QString& relative) const { return Path(relative).toStdString(); }

  void WriteFile(const QString& relative, const QByteArray& bytes) {
    // QFile does not create missing parent folders.
    QDir(dir_.path()).mkpath(QFileInfo(relative).path());
    QFile file(Path(relative));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile(const QString& relative) const {
    QFile file(Path(relative));
    // A missing file reads the same as an empty one, so callers compare with known content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // An archive holding exactly the given names, as a hostile sender would make it.
  void MakeArchive(const QString& relative, const Entries& entries) {
    zipFile archive = zipOpen64(Narrow(relative).c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const auto& entry : entries) {
      zip_fileinfo info{};
      ASSERT_EQ(zipOpenNewFileInZip64(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(archive, entry.second.data(),
                                    static_cast<unsigned>(entry.second.size())),
                ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
  }

  // Stored entries whose recorded size and checksum are whatever the sender claims.
  void MakeForgedArchive(const QString& relative, const std::vector<ForgedEntry>& entries) {
    zipFile archive = zipOpen64(Narrow(relative).c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const ForgedEntry& entry : entries) {
      zip_fileinfo info{};
      // The 1 selects raw mode: minizip writes the bytes untouched and leaves size and checksum to
      // the caller.
      ASSERT_EQ(zipOpenNewFileInZip2_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, 0, 0, 1, 0),
                ZIP_OK);
      ASSERT_EQ(
          zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size())),
          ZIP_OK);
      const uLong crc = entry.crc_matches
                            ? crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                    static_cast<uInt>(entry.data.size()))
                            : 0x12345678;
      // The packed size is still counted from the bytes written, so it can differ from the
      // declared size.
      ASSERT_EQ(zipCloseFileInZipRaw64(archive, entry.declared, crc), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
  }

  // Entries in archive order (a name may repeat).
  std::vector<std::pair<std::string, StoredEntry>> ReadArchive(const QString& relative) const {
    std::vector<std::pair<std::string, StoredEntry>> entries;
    unzFile archive = unzOpen64(Narrow(relative).c_str());
    if (!archive) {
      return entries;
    }
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
         status = unzGoToNextFile(archive)) {
      unz_file_info64 info{};
      // minizip ends the name with a zero only if there is room, so one byte of the zeroed buffer
      // is held back.
      char name[512] = {};
      unzGetCurrentFileInfo64(archive, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0);
      StoredEntry entry;
      entry.method = info.compression_method;
      unzOpenCurrentFile(archive);
      char buffer[4096];
      int got = 0;
      // 0 marks the end of the entry and a negative value an error; both stop the loop.
      while ((got = unzReadCurrentFile(archive, buffer, sizeof(buffer))) > 0) {
        entry.data.append(buffer, static_cast<size_t>(got));
      }
      // After a full read, closing compares the checksum and fails on a mismatch.
      EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK);
      entries.emplace_back(name, entry);
    }
    unzClose(archive);
    return entries;
  }

  QStringList FilesUnder(const QString& relative) const {
    QStringList files;
    const QDir base(Path(relative));
    QDirIterator it(Path(relative), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      files << base.relativeFilePath(it.next());
    }
    // The iterator promises no order, so the list is sorted to be comparable.
    files.sort();
    return files;
  }

  QTemporaryDir dir_;
};

TEST_F(ZipArchiveTest, ZipsExistingFilesUnderBareNames) {
  WriteFile("logs/log.txt", "log line\n");
  WriteFile("other/log.txt", "second log\n");
  WriteFile("dump.gz", "already compressed");
  WriteFile("日志.TGZ", "also stored");
  // missing.txt is skipped without failing the call, which leaves four entries.
  ASSERT_TRUE(
      ZipFiles(Wide("bundle.zip"), {Wide("logs/log.txt"), Wide("missing.txt"),
                                    Wide("other/log.txt"), Wide("dump.gz"), Wide("日志.TGZ")}));
  const auto entries = ReadArchive("bundle.zip");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, "log.txt");
  EXPECT_EQ(entries[0].second.data, "log line\n");
  EXPECT_EQ(entries[0].second.method, static_cast<unsigned long>(Z_DEFLATED));
  // Folders are dropped from the names, so two files called log.txt both go in, in the order
  // given.
  EXPECT_EQ(entries[1].first, "log.txt");
  EXPECT_EQ(entries[1].second.data, "second log\n");
  EXPECT_EQ(entries[2].first, "dump.gz");
  EXPECT_EQ(entries[2].second.method, 0u);
  EXPECT_EQ(entries[3].first, "日志.TGZ");
  // Files that are already compressed are stored as they are, and the ending is matched without
  // regard to case.
  EXPECT_EQ(entries[3].second.method, 0u);
  // The bundle must not be readable by group or others.
  EXPECT_EQ(QFileInfo(Path("bundle.zip")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ZipArchiveTest, ZipIntoMissingFolderFails) {
  WriteFile("a.txt", "a");
  EXPECT_FALSE(ZipFiles(Wide("no/folder/bundle.zip"), {Wide("a.txt")}));
}

TEST_F(ZipArchiveTest, UnzipsEverythingAndReportsLastMatch) {
  // Two entries match the search text, and the later one has to win. The folder entry comes after
  // a file inside it, so folders cannot depend on having their own entry first.
  MakeArchive("update.zip", {{"readme.txt", "hello"},
                             {"bin/vexa-pc-tea-setup-1.exe", "old"},
                             {"bin/", ""},
                             {"bin/vexa-pc-tea-setup-2.exe", "new"},
                             {"数据/文件.txt", "中文"}});
  // The missing parent folders of the target are created on the way.
  const std::u16string found =
      UnzipToFolder(Narrow("update.zip"), Narrow("out/deeper/"), u"vexa-pc-tea-setup");
  EXPECT_EQ(found, Wide("out/deeper/bin/vexa-pc-tea-setup-2.exe"));
  EXPECT_EQ(FilesUnder("out/deeper"),
            (QStringList{"bin/vexa-pc-tea-setup-1.exe", "bin/vexa-pc-tea-setup-2.exe", "readme.txt",
                         "数据/文件.txt"}));
  EXPECT_EQ(ReadFile("out/deeper/数据/文件.txt"), QByteArray("中文"));

  // Empty search text matches nothing, yet the files are still unpacked.
  EXPECT_EQ(UnzipToFolder(Narrow("update.zip"), Narrow("again/"), u""), u"");
  EXPECT_EQ(FilesUnder("again").size(), 4);
  EXPECT_EQ(UnzipToFolder(Narrow("update.zip"), Narrow("none/"), u"nothing-like-this"), u"");
}

TEST_F(ZipArchiveTest, LegacyChineseNamesAreRecoded) {
  // These name bytes are not valid UTF-8; read as GBK they are the two characters expected below.
  MakeArchive("legacy.zip", {{"\xD6\xD0\xCE\xC4.txt", "gbk"}});
  EXPECT_EQ(UnzipToFolder(Narrow("legacy.zip"), Narrow("legacy/"), u"中文"),
            Wide("legacy/中文.txt"));
  EXPECT_EQ(ReadFile("legacy/中文.txt"), QByteArray("gbk"));
}

TEST_F(ZipArchiveTest, RefusesArchivesThatEscapeTheFolder) {
  const std::vector<std::string> kHostile = {
      "../evil.txt", "a/../../evil.txt", "..\\evil.txt",  "/tmp/evil.txt",
      "\\evil.txt",  "C:\\evil.txt",     "./../evil.txt",
  };
  for (size_t i = 0; i < kHostile.size(); ++i) {
    const QString archive = QString("hostile%1.zip").arg(i);
    // The bad name sits between a good entry and one that matches the search, so the checks below
    // show that neither neighbour is left on disk or reported.
    MakeArchive(archive, {{"first.txt", "fine"}, {kHostile[i], "evil"}, {"setup.exe", "x"}});
    const QString target = QString("target%1/inner/").arg(i);
    EXPECT_EQ(UnzipToFolder(Narrow(archive), Narrow(target), u"setup"), u"") << i;
    EXPECT_TRUE(FilesUnder(target).isEmpty()) << i;
    // From targetN/inner/, one step up lands here and two steps up land in the folder checked
    // next.
    EXPECT_FALSE(QFileInfo::exists(Path(QString("target%1/evil.txt").arg(i))));
    EXPECT_FALSE(QFileInfo::exists(Path("evil.txt")));
  }
}

TEST_F(ZipArchiveTest, NeverWritesThroughLinksInTheFolder) {
  QTemporaryDir outside;
  ASSERT_TRUE(QDir(dir_.path()).mkpath("target"));
  ASSERT_TRUE(QFile::link(outside.path(), Path("target/linked_dir")));
  // The target of this link does not exist yet, so writing through the link would create it
  // outside.
  ASSERT_TRUE(QFile::link(outside.filePath("victim.txt"), Path("target/victim.txt")));
  MakeArchive("links.zip", {{"linked_dir/planted.txt", "x"}, {"victim.txt", "y"}, {"ok.txt", "z"}});
  UnzipToFolder(Narrow("links.zip"), Narrow("target/"), u"ok");
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("planted.txt")));
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("victim.txt")));
  // Only the entries that meet a link are left out; the rest is unpacked.
  EXPECT_EQ(ReadFile("target/ok.txt"), QByteArray("z"));
}

TEST_F(ZipArchiveTest, MissingOrDamagedArchiveGivesEmpty) {
  EXPECT_EQ(UnzipToFolder(Narrow("missing.zip"), Narrow("created/"), u"x"), u"");
  // The target folder is created even though the archive cannot be opened.
  EXPECT_TRUE(QFileInfo(Path("created")).isDir());

  // It starts like a zip entry but has no central directory, so it does not open as an archive.
  WriteFile("junk.zip", "PK\x03\x04 this is not an archive");
  EXPECT_EQ(UnzipToFolder(Narrow("junk.zip"), Narrow("junk_out/"), u"x"), u"");
  EXPECT_TRUE(FilesUnder("junk_out").isEmpty());
}

TEST_F(ZipArchiveTest, CorruptEntryIsNotLeftBehind) {
  const std::string payload(50000, 'p');
  MakeArchive("corrupt.zip", {{"good.txt", "good"}, {"bad.bin", payload}});
  QByteArray raw = ReadFile("corrupt.zip");
  // The first match is the name in the entry's own header, as the central directory comes last. 7
  // is the length of the name, and 20 bytes more land in the packed data.
  const int at = raw.indexOf("bad.bin") + 7 + 20;
  // If the name were not found, indexOf would give -1 and at would be 26.
  ASSERT_GT(at, 27);
  for (int i = at; i < at + 40; ++i) {
    // XOR with a nonzero value changes each byte but keeps the length, so the offsets in the
    // archive still hold.
    raw[i] = static_cast<char>(raw[i] ^ 0x5A);
  }
  WriteFile("corrupt.zip", raw);
  EXPECT_EQ(UnzipToFolder(Narrow("corrupt.zip"), Narrow("c/"), u"good"), Wide("c/good.txt"));
  EXPECT_EQ(ReadFile("c/good.txt"), QByteArray("good"));
  // What was unpacked before the damage showed is removed again.
  EXPECT_FALSE(QFileInfo::exists(Path("c/bad.bin")));
}

TEST_F(ZipArchiveTest, ReportsOnlyAnEntryItWroteItself) {
  QTemporaryDir outside;
  ASSERT_TRUE(QDir(dir_.path()).mkpath("linked"));
  ASSERT_TRUE(QFile::link(outside.filePath("setup.exe"), Path("linked/setup.exe")));
  // In each case a matching entry is not written whole, so nothing may be reported. The last case
  // also shows that a good copy no longer counts once a later entry of the same name fails.
  const struct {
    const char* what;
    std::vector<ForgedEntry> entries;
    QString folder;
    QStringList files;
  } cases[] = {
      {"a link stands where the entry goes", {{"setup.exe", "x", 1, true}}, "linked/", {}},
      {"checksum fails", {{"setup.exe", "evil", 4, false}}, "crc/", {}},
      {"fewer bytes than declared", {{"setup.exe", "abc", 5, true}}, "short/", {}},
      {"a later entry of the same name fails",
       {{"setup.exe", "good", 4, true},
        {"readme.txt", "r", 1, true},
        {"setup.exe", "bad", 3, false}},
       "twice/",
       {"readme.txt"}},
  };
  for (const auto& c : cases) {
    // Turns "linked/" into "linked.zip".
    const QString archive = QString(c.folder).replace('/', ".zip");
    MakeForgedArchive(archive, c.entries);
    EXPECT_EQ(UnzipToFolder(Narrow(archive), Narrow(c.folder), u"setup"), u"") << c.what;
    QStringList files = FilesUnder(c.folder);
    // A link of this name may rightly remain, so it is taken out here and judged by the next
    // check.
    files.removeAll("setup.exe");
    EXPECT_EQ(files, c.files) << c.what;
    // isFile follows links, so links are excluded separately: a regular file must not be there.
    EXPECT_FALSE(QFileInfo(Path(c.folder + "setup.exe")).isFile() &&
                 !QFileInfo(Path(c.folder + "setup.exe")).isSymLink())
        << c.what;
  }
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("setup.exe")));

  // The reverse order of the last case: the failed entry comes first, and the good one after it is
  // kept and reported.
  MakeForgedArchive("whole.zip", {{"setup.exe", "bad", 3, false}, {"setup.exe", "good", 4, true}});
  EXPECT_EQ(UnzipToFolder(Narrow("whole.zip"), Narrow("whole/"), u"setup"),
            Wide("whole/setup.exe"));
  EXPECT_EQ(ReadFile("whole/setup.exe"), QByteArray("good"));
}

TEST_F(ZipArchiveTest, ArchiveDeclaringMoreThanTheCapIsRefusedWhole) {
  // If the cap is odd, the two halves lose one byte, but the two one-byte entries still carry the
  // sum past it.
  const uint64_t half = kMaxUnzipBytes / 2;
  const struct {
    const char* what;
    std::vector<ForgedEntry> entries;
  } cases[] = {
      {"one entry past the cap",
       {{"readme.txt", "r", 1, true}, {"setup.exe", "x", kMaxUnzipBytes + 1, true}}},
      {"entries past the cap together",
       {{"readme.txt", "r", 1, true},
        {"a.bin", "x", half, true},
        {"b.bin", "x", half, true},
        {"setup.exe", "s", 1, true}}},
  };
  for (const auto& c : cases) {
    // Each entry holds a single byte, so the refusal has to rest on the declared sizes. The second
    // case overwrites the first archive.
    MakeForgedArchive("big.zip", c.entries);
    EXPECT_EQ(UnzipToFolder(Narrow("big.zip"), Narrow("big/"), u"setup"), u"") << c.what;
    EXPECT_TRUE(FilesUnder("big").isEmpty()) << c.what;
  }
}

}  // namespace
