/*
 * Round-trips byte strings through WriteFileBytes and ReadFileBytes in a temporary folder that
 * goes away with each test. The fixture's helpers reach the same files through plain QFile, so a
 * test can look at the stored bytes or plant a plain, cut or damaged file. For such input the
 * reader is expected to hand back the text as it is, or the correct part before the break.
 */
#include "foundation/gzip_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {

class GzipFileTest : public ::testing::Test {
protected:
  std::u16string Path(const QString& name) const { return dir_.filePath(name).toStdU16String(); }
  QByteArray Raw(const QString& name) const {
    QFile file(dir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteRaw(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};

// The fixed seed gives the same bytes on each run. Random data hardly compresses, so half of the
// compressed file still carries a good part of the content.
std::string RandomBytes(size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(generator() & 0xFF);
  }
  return bytes;
}

TEST_F(GzipFileTest, RoundTripsAndWritesGzip) {
  for (const std::string& data :
       {std::string("whiteboard\0data", 15), RandomBytes(300000), std::string()}) {
    // The contents share one file name, so the empty string at the end must replace the 300000
    // bytes before it.
    ASSERT_TRUE(WriteFileBytes(Path("board.dat"), data));
    const QByteArray raw = Raw("board.dat");
    ASSERT_GE(raw.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);
    EXPECT_EQ(ReadFileBytes(Path("board.dat")), data);
  }
}

TEST_F(GzipFileTest, PlainFileComesBackUnchanged) {
  // The length 16 counts 14 characters, the null and 0xFF; without it the text would end at the
  // null.
  WriteRaw("plain.txt", QByteArray("not compressed\x00\xff", 16));
  EXPECT_EQ(ReadFileBytes(Path("plain.txt")), std::string("not compressed\x00\xff", 16));
}

TEST_F(GzipFileTest, MissingFileAndFolderGiveEmptyOrFalse) {
  EXPECT_EQ(ReadFileBytes(Path("missing.dat")), "");
  EXPECT_FALSE(WriteFileBytes(Path("no/such/folder/x.dat"), "data"));
}

TEST_F(GzipFileTest, TruncatedStreamGivesWhatWasReadable) {
  const std::string data = RandomBytes(200000);
  ASSERT_TRUE(WriteFileBytes(Path("full.gz"), data));
  const QByteArray raw = Raw("full.gz");
  WriteRaw("cut.gz", raw.left(raw.size() / 2));
  const std::string partial = ReadFileBytes(Path("cut.gz"));
  EXPECT_LT(partial.size(), data.size());
  EXPECT_GT(partial.size(), 0u);
  EXPECT_EQ(partial, data.substr(0, partial.size()));

  // A gzip header takes at least 10 bytes, so 5 bytes hold no content.
  WriteRaw("header_only.gz", raw.left(5));
  EXPECT_EQ(ReadFileBytes(Path("header_only.gz")), "");
}

TEST_F(GzipFileTest, DamagedStreamStopsAtTheDamage) {
  const std::string data(100000, 'x');
  ASSERT_TRUE(WriteFileBytes(Path("full.gz"), data));
  QByteArray raw = Raw("full.gz");
  // The last 8 bytes are the gzip trailer and stay intact, so only compressed data is damaged.
  for (int i = raw.size() / 2; i < raw.size() - 8; ++i) {
    raw[i] = static_cast<char>(0xA5 ^ i);
  }
  WriteRaw("damaged.gz", raw);
  const std::string partial = ReadFileBytes(Path("damaged.gz"));
  EXPECT_LT(partial.size(), data.size());
  EXPECT_EQ(partial, data.substr(0, partial.size()));
}

}  // namespace
