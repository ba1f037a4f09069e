/*
 * Checks DocDbRecord, a store of text values by key that answers from memory and keeps a Base64
 * JSON file. Load and Set queue their file work on the kThreadUiHelper thread, and loaded values
 * come back through the GUI thread's event loop. A test therefore calls Settle before it looks at
 * the file or at loaded values. Several tests hold the helper thread still to show which thread
 * does what.
 */
#include "courseware/doc_db_record.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/base64.h"
#include "tests/support/test_task_threads.h"

namespace {

class DocDbRecordTest : public ::testing::Test {
protected:
  QString FilePath() const { return dir_.filePath("_db_doc_.dat"); }
  std::u16string WidePath() const { return UTF8ToUTF16(FilePath().toStdString()); }
  // A missing or unreadable file gives the same empty result as an empty one.
  QByteArray FileBytes() const {
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::string DecodedFile() const {
    std::string json;
    EXPECT_TRUE(nbase::Base64Decode(FileBytes().toStdString(), &json));
    return json;
  }
  // Opening with WriteOnly truncates, so each bad file fully replaces the one before. A failed
  // ASSERT here leaves just this helper; the calling test goes on.
  void WriteFile(const QByteArray& bytes) {
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The queued reads and writes are done and their results are on the GUI thread.
  static void Settle() {
    // The order matters: the flush lets the helper finish and post its results, and processEvents
    // then delivers them.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }
  // Acts while the helper thread stands still, then lets its queue run.
  static void WhileHelperHeld(const std::function<void()>& act) {
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, act));
    Settle();
  }

  QTemporaryDir dir_;
};

TEST_F(DocDbRecordTest, WritesStyledJsonAsBase64OwnerOnly) {
  DocDbRecord store(WidePath());
  store.Load();
  Settle();
  // Loading a file that does not exist yet is no error and leaves the store empty.
  EXPECT_EQ(store.Get("ppt_dir"), "");
  const std::string folder = "/home/王老师/课件";
  store.Set("ppt_dir", folder);
  Settle();
  const QByteArray bytes = FileBytes();
  EXPECT_FALSE(bytes.contains('\n'));
  EXPECT_EQ(DecodedFile(), "{\n   \"ppt_dir\" : \"" + folder + "\"\n}\n");
  struct stat info {};
  ASSERT_EQ(stat(FilePath().toUtf8().constData(), &info), 0);
  // The mask 0777 removes the file type bits; what remains is read and write for the owner.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DocDbRecordTest, ValuesReadBackThroughTheFile) {
  // The value is itself styled JSON with quotes, backslashes and line breaks, so it is escaped a
  // second time inside the file.
  const std::string entry =
      "{\n   \"file_path\" : \"C:\\\\a \\\"b\\\".pptx\",\n   \"process\" : 100\n}\n";
  {
    // The store goes out of scope with no Settle before, so its queued writes have to outlast that
    // and reach the file ahead of the Load below.
    DocDbRecord store(WidePath());
    store.Set("ppt_12", entry);
    store.Set("error_book_-5", "");
    store.Set("error_book_dir", "/tmp/错题");
  }
  DocDbRecord again(WidePath());
  again.Load();
  Settle();
  EXPECT_EQ(again.Get("ppt_12"), entry);
  // An empty value and a missing key both read as "", so Get alone cannot tell them apart.
  EXPECT_EQ(again.Get("error_book_-5"), "");
  EXPECT_EQ(again.Get("error_book_dir"), "/tmp/错题");
  EXPECT_EQ(again.Get("missing"), "");
  // Keys in byte order, the entry's own quotes and line breaks escaped.
  const std::string json = DecodedFile();
  // The minus sign sorts before the letter d, which puts error_book_-5 ahead of error_book_dir.
  EXPECT_LT(json.find("\"error_book_-5\""), json.find("\"error_book_dir\""));
  EXPECT_LT(json.find("\"error_book_dir\""), json.find("\"ppt_12\""));
  EXPECT_NE(json.find("\"ppt_12\" : \"{\\n   \\\"file_path\\\""), std::string::npos);
}

TEST_F(DocDbRecordTest, BadFilesLeaveAnEmptyStoreThatTheNextSetReplaces) {
  std::string encoded_array, encoded_partial;
  nbase::Base64Encode("[\"a\"]\n", &encoded_array);
  nbase::Base64Encode("{\n   \"ppt_dir\" : \"x\",\n   \"ppt_1\" : ", &encoded_partial);
  // In order: an empty file, JSON without Base64, padding in the middle, an array at the root, an
  // object cut off after its first pair, and raw bytes. The last one needs its length given,
  // because it contains a zero byte.
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("{\"ppt_dir\" : \"x\"}"),
      QByteArray("e30=e30"),
      QByteArray::fromStdString(encoded_array),
      QByteArray::fromStdString(encoded_partial),
      QByteArray("\xff\xfe\x00\x01", 4),
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.toStdString());
    WriteFile(bytes);
    DocDbRecord store(WidePath());
    store.Load();
    Settle();
    // The cut-off object holds a complete ppt_dir before the break. Even so nothing of it may be
    // used: a file is taken whole or not at all.
    EXPECT_EQ(store.Get("ppt_dir"), "");
    store.Set("ppt_3", "y");
    Settle();
    EXPECT_EQ(DecodedFile(), "{\n   \"ppt_3\" : \"y\"\n}\n");
  }
}

TEST_F(DocDbRecordTest, NullAndNonTextValuesReadEmpty) {
  std::string encoded;
  // jsoncpp throws when an array or object is asked for as a string, so such values must be sorted
  // out first. The entry "e" shows that they do not spoil their neighbours.
  nbase::Base64Encode("{\"a\": null, \"b\": [1], \"c\": {\"d\": 1}, \"e\": \"f\"}", &encoded);
  WriteFile(QByteArray::fromStdString(encoded));
  DocDbRecord store(WidePath());
  store.Load();
  Settle();
  EXPECT_EQ(store.Get("a"), "");
  EXPECT_EQ(store.Get("b"), "");
  EXPECT_EQ(store.Get("c"), "");
  EXPECT_EQ(store.Get("e"), "f");
}

TEST_F(DocDbRecordTest, FailedWriteKeepsTheValueForTheNextSave) {
  // The folder does not exist yet, so the write fails while the value stays in memory.
  const QString path = dir_.filePath("missing/_db_doc_.dat");
  DocDbRecord store(UTF8ToUTF16(path.toStdString()));
  store.Set("ppt_dir", "d");
  Settle();
  EXPECT_EQ(store.Get("ppt_dir"), "d");
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("missing"));
  // Each save writes the whole store, so setting ppt_1 also brings the earlier ppt_dir into the
  // file.
  store.Set("ppt_1", "");
  Settle();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string json;
  ASSERT_TRUE(nbase::Base64Decode(file.readAll().toStdString(), &json));
  EXPECT_EQ(json, "{\n   \"ppt_1\" : \"\",\n   \"ppt_dir\" : \"d\"\n}\n");
}

// Set answers at once and leaves the file to the helper thread, which writes the
// changes in order, the last one last.
TEST_F(DocDbRecordTest, SetWritesOnTheHelperThreadLastChangeLast) {
  DocDbRecord store(WidePath());
  WhileHelperHeld([&] {
    store.Set("ppt_dir", "a");
    store.Set("ppt_dir", "b");
    store.Set("ppt_7", "c");
    // Get sees the latest value although no write has run.
    EXPECT_EQ(store.Get("ppt_dir"), "b");
    EXPECT_FALSE(QFile::exists(FilePath())) << "the GUI thread wrote the file";
  });
  EXPECT_EQ(DecodedFile(), "{\n   \"ppt_7\" : \"c\",\n   \"ppt_dir\" : \"b\"\n}\n");
}

// The file is read off the GUI thread; a value set before its values arrive wins,
// and the write queued meanwhile already keeps the file's other values.
TEST_F(DocDbRecordTest, LoadReadsOffTheGuiThreadAndKeepsWhatWasSetMeanwhile) {
  {
    DocDbRecord writer(WidePath());
    writer.Set("ppt_dir", "old");
    writer.Set("error_book_dir", "kept");
  }
  Settle();
  DocDbRecord store(WidePath());
  // WhileHelperHeld is not used here because it also delivers the GUI events, and the file has to
  // be checked before that.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    store.Load();
    EXPECT_EQ(store.Get("error_book_dir"), "") << "the GUI thread read the file";
    store.Set("ppt_dir", "new");
  }));
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  // The loaded values have not reached the GUI thread yet, so the helper itself must have merged
  // "kept" from the file with the new ppt_dir.
  EXPECT_EQ(DecodedFile(),
            "{\n   \"error_book_dir\" : \"kept\",\n   \"ppt_dir\" : \"new\"\n}\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(store.Get("error_book_dir"), "kept");
  // The late arrival of the file's "old" must not overwrite the value set meanwhile.
  EXPECT_EQ(store.Get("ppt_dir"), "new");
}

}  // namespace
