/*
 * Checks the table that maps keys to display texts, first the shipped one behind the shared
 * instance, then separate LiteralText objects loaded from files the fixture writes. The files are
 * GBK or raw bytes, and the texts come back as Unicode. A load that fails has to leave the table
 * empty.
 */
#include "foundation/literal_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

class LiteralTextFileTest : public ::testing::Test {
protected:
  // Writes the text to a file in GBK, as the program's table is stored.
  QString WriteGbk(const QString& text) {
    return WriteBytes(QTextCodec::codecForName("GBK")->fromUnicode(text));
  }

  // The counter gives each file its own name, table0.json, then table1.json, so one test can write
  // several without overwriting.
  QString WriteBytes(const QByteArray& bytes) {
    const QString path = dir_.filePath(QString("table%1.json").arg(count_++));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir_;
  int count_ = 0;
};

TEST(LiteralTextTest, ShippedTableIsReadFromTheProgramFolder) {
  EXPECT_EQ(GetLiteralText("COMMON_OK"), QString::fromUtf8("确定"));
  EXPECT_EQ(GetLiteralText("COMMON_HINT"), QString::fromUtf8("提示"));
  EXPECT_EQ(GetLiteralTextW("empty_position"), u"空位");
  // An unknown key gives an empty text, and keys are case-sensitive: COMMON_OK is found, common_ok
  // is not.
  EXPECT_TRUE(GetLiteralText("NO_SUCH_KEY").isEmpty());
  EXPECT_TRUE(GetLiteralTextW("common_ok").empty());
  EXPECT_EQ(&LiteralText::GetInstance(), &LiteralText::GetInstance());
}

TEST_F(LiteralTextFileTest, ValuesBecomeTexts) {
  LiteralText table;
  ASSERT_TRUE(
      table.LoadFile(WriteGbk(QString::fromUtf8("{ // comments are allowed\n"
                                                "  \"chinese\": \"上课\",\n"
                                                "  \"number\": 12,\n"
                                                "  \"flag\": true,\n"
                                                "  \"list\": [1],\n"
                                                "  \"cut\": \"ab\\u0000cd\",\n"
                                                "  \"escaped\": \"\\u4e2d\"\n"
                                                "}"))));
  EXPECT_EQ(table.GetText("chinese"), QString::fromUtf8("上课"));
  // Only strings come back bare; other values come back as their JSON text with a line feed at the
  // end.
  EXPECT_EQ(table.GetText("number"), QString("12\n"));
  EXPECT_EQ(table.GetText("flag"), QString("true\n"));
  EXPECT_EQ(table.GetText("list"), QString("[ 1 ]\n"));
  // The text ends at the embedded null, so "cd" is lost.
  EXPECT_EQ(table.GetText("cut"), QString("ab"));
  // A \u escape resolves to UTF-8 bytes, which the table reads as GBK.
  const QString escaped = table.GetText("escaped");
  EXPECT_NE(escaped, QString::fromUtf8("中"));
  // U+4E2D is E4 B8 AD in UTF-8; GBK takes E4 B8 as one character and is left with the lone lead
  // byte AD.
  EXPECT_EQ(escaped, QTextCodec::codecForName("GBK")->toUnicode("\xE4\xB8\xAD"));
  EXPECT_EQ(table.Size(), 6u);
}

TEST_F(LiteralTextFileTest, BadFilesGiveAnEmptyTable) {
  // The string, the number and the array are valid JSON, but the table needs an object at the top.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"not json", "{\"COMMON_OK\": "},
      {"array", "[\"COMMON_OK\"]"},
      {"string", "\"COMMON_OK\""},
      {"number", "12"},
      {"deep nesting", QByteArray(100000, '[')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiteralText table;
    EXPECT_FALSE(table.LoadFile(WriteBytes(c.bytes)));
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(table.GetText("COMMON_OK").isEmpty());
  }
}

TEST_F(LiteralTextFileTest, UnreadableFileGivesAnEmptyTable) {
  LiteralText table;
  // The good load comes first, so the final size of 0 shows that a failed load also drops earlier
  // entries. The second failing path is a folder.
  ASSERT_TRUE(table.LoadFile(WriteGbk("{\"a\": \"b\"}")));
  EXPECT_FALSE(table.LoadFile(dir_.filePath("missing.json")));
  EXPECT_FALSE(table.LoadFile(dir_.path()));
  EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
