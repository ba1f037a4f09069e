#include "courseware/doc_db_record.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <string>

#include "foundation/string_util.h"
#include "platform/nbase/base64.h"

namespace {

class DocDbRecordTest : public ::testing::Test {
protected:
  QString FilePath() const { return dir_.filePath("_db_doc_.dat"); }
  std::u16string WidePath() const { return UTF8ToUTF16(FilePath().toStdString()); }
  QByteArray FileBytes() const {
    QFile file(FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::string DecodedFile() const {
    std::string json;
    EXPECT_TRUE(nbase::Base64Decode(FileBytes().toStdString(), &json));
    return json;
  }
  void WriteFile(const QByteArray& bytes) {
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};

TEST_F(DocDbRecordTest, WritesStyledJsonAsBase64OwnerOnly) {
  DocDbRecord store(WidePath());
  store.Load();
  EXPECT_EQ(store.Get("ppt_dir"), "");
  const std::string folder = "/home/王老师/课件";
  const int written = store.Set("ppt_dir", folder);
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(written, bytes.size());
  EXPECT_FALSE(bytes.contains('\n'));
  EXPECT_EQ(DecodedFile(), "{\n   \"ppt_dir\" : \"" + folder + "\"\n}\n");
  struct stat info {};
  ASSERT_EQ(stat(FilePath().toUtf8().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DocDbRecordTest, ValuesReadBackThroughTheFile) {
  const std::string entry =
      "{\n   \"file_path\" : \"C:\\\\a \\\"b\\\".pptx\",\n   \"process\" : 100\n}\n";
  {
    DocDbRecord store(WidePath());
    store.Set("ppt_12", entry);
    store.Set("error_book_-5", "");
    store.Set("error_book_dir", "/tmp/错题");
  }
  DocDbRecord again(WidePath());
  again.Load();
  EXPECT_EQ(again.Get("ppt_12"), entry);
  EXPECT_EQ(again.Get("error_book_-5"), "");
  EXPECT_EQ(again.Get("error_book_dir"), "/tmp/错题");
  EXPECT_EQ(again.Get("missing"), "");
  // Keys in byte order, the entry's own quotes and line breaks escaped.
  const std::string json = DecodedFile();
  EXPECT_LT(json.find("\"error_book_-5\""), json.find("\"error_book_dir\""));
  EXPECT_LT(json.find("\"error_book_dir\""), json.find("\"ppt_12\""));
  EXPECT_NE(json.find("\"ppt_12\" : \"{\\n   \\\"file_path\\\""), std::string::npos);
}

TEST_F(DocDbRecordTest, BadFilesLeaveAnEmptyStoreThatTheNextSetReplaces) {
  std::string encoded_array, encoded_partial;
  nbase::Base64Encode("[\"a\"]\n", &encoded_array);
  nbase::Base64Encode("{\n   \"ppt_dir\" : \"x\",\n   \"ppt_1\" : ", &encoded_partial);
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
    EXPECT_EQ(store.Get("ppt_dir"), "");
    EXPECT_GT(store.Set("ppt_3", "y"), 0);
    EXPECT_EQ(DecodedFile(), "{\n   \"ppt_3\" : \"y\"\n}\n");
  }
}

TEST_F(DocDbRecordTest, NullAndNonTextValuesReadEmpty) {
  std::string encoded;
  nbase::Base64Encode("{\"a\": null, \"b\": [1], \"c\": {\"d\": 1}, \"e\": \"f\"}", &encoded);
  WriteFile(QByteArray::fromStdString(encoded));
  DocDbRecord store(WidePath());
  store.Load();
  EXPECT_EQ(store.Get("a"), "");
  EXPECT_EQ(store.Get("b"), "");
  EXPECT_EQ(store.Get("c"), "");
  EXPECT_EQ(store.Get("e"), "f");
}

TEST_F(DocDbRecordTest, FailedWriteKeepsTheValueForTheNextSave) {
  DocDbRecord store(UTF8ToUTF16(dir_.filePath("missing/_db_doc_.dat").toStdString()));
  EXPECT_EQ(store.Set("ppt_dir", "d"), -1);
  EXPECT_EQ(store.Get("ppt_dir"), "d");
}

}  // namespace
