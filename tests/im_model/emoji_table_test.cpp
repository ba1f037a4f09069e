/*
 * Checks the table that turns bracketed codes in chat text into pictures: the replacing, the
 * lookups between code and path, and the loading from XML. Replacing yields two texts from one
 * input, html for display and a plain text for measuring, where one placeholder character stands
 * for each picture. The replacing and lookup tests use the shared table, which must already hold
 * [x] and [smile]; the loading tests fill tables of their own and so leave it unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <set>
#include <string>
#include <vector>

#include "im/model/emoji_table.h"
#include "im_model_set_up.h"

namespace {

const QString kImgX = QStringLiteral("<img src=\"res/emoji/x.png\">");
const QString kImgSmile = QStringLiteral("<img src=\"res/emoji/smile.png\">");
// One character for a picture, whatever the length of its code: "ab[x]cd" has seven characters,
// its measuring text five.
const QString kBox = QString(QChar(0xFFFC));

struct TagCase {
  const char* name;
  std::u16string text;
  QString html;
  QString plain;
  int count;
};

// GoogleTest finds this by argument type and prints the case's name in messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class ReplaceEmojiTagsTest : public testing::TestWithParam<TagCase> {};

TEST_P(ReplaceEmojiTagsTest, GivesDisplayHtmlMeasuringTextAndCount) {
  const TagCase& c = GetParam();
  // Both outputs start with old content, so the cases show that it is replaced and not added to,
  // even for empty input.
  QString html = QStringLiteral("stale");
  QString plain = QStringLiteral("stale");
  EXPECT_EQ(EmojiTable::GetInstance()->ReplaceEmojiTags(c.text, html, plain), c.count);
  EXPECT_EQ(html, c.html);
  EXPECT_EQ(plain, c.plain);
}

// A later opening bracket starts the code anew: in "[[x]" the first bracket stays text and [x] is
// found, count 1. The count covers replaced codes only. The case names also become test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceEmojiTagsTest,
    testing::Values(
        TagCase{"Known", u"ab[x]cd", "ab" + kImgX + "cd", "ab" + kBox + "cd", 1},
        // Unknown codes keep their characters in the measuring text too, or the
        // bubble is measured narrower than what it shows.
        TagCase{"Unknown", u"ab[y]cd", "ab[y]cd", "ab[y]cd", 0},
        TagCase{"NestedOpening", u"[[x]", "[" + kImgX, "[" + kBox, 1},
        TagCase{"NestedUnknown", u"a[b[y]c", "a[b[y]c", "a[b[y]c", 0},
        TagCase{"Unterminated", u"a[b", "a[b", "a[b", 0},
        TagCase{"UnterminatedAfterKnown", u"[x][smile", kImgX + "[smile", kBox + "[smile", 1},
        TagCase{"TwoInARow", u"[x][smile]", kImgX + kImgSmile, kBox + kBox, 2},
        TagCase{"Empty", u"", "", "", 0}, TagCase{"ClosingOnly", u"a]b", "a]b", "a]b", 0},
        TagCase{"EmptyBrackets", u"[]", "[]", "[]", 0},
        // Peer text is text: markup is escaped, line feeds become line breaks; the
        // measuring text keeps the characters.
        TagCase{"Markup", u"<b>&\"'</b>", "&lt;b&gt;&amp;&quot;&#39;&lt;/b&gt;", "<b>&\"'</b>", 0},
        TagCase{"MarkupInsideBrackets", u"[<img src=x>]", "[&lt;img src=x&gt;]", "[<img src=x>]",
                0},
        TagCase{"MarkupBeforeNestedTag", u"[<i>[x]", "[&lt;i&gt;" + kImgX, "[<i>" + kBox, 1},
        TagCase{"LineFeeds", u"a\nb[x]\n", "a<br/>b" + kImgX + "<br/>", "a\nb" + kBox + "\n", 1}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST(EmojiTableTest, LooksUpPathsAndTagsBothWays) {
  EmojiTable* table = EmojiTable::GetInstance();
  std::u16string path = u"untouched";
  EXPECT_FALSE(table->GetEmojiPath(u"[nope]", path));
  // A failed lookup leaves the caller's string as it was, so callers must go by the result and not
  // by the path.
  EXPECT_EQ(path, u"untouched");
  ASSERT_TRUE(table->GetEmojiPath(kTagSmile, path));
  EXPECT_EQ(path, kPathSmile);
  EXPECT_EQ(table->GetEmojiTag(kPathX), kTagX);
  EXPECT_EQ(table->GetEmojiTag(u"res/emoji/none.png"), u"");
}

// The table belongs to the caller, who can go on to look up codes in it after checking the
// entries.
std::vector<EmojiEntry> LoadOnly(const QByteArray& xml, EmojiTable& table) {
  table.LoadFile(WriteTestFile(QStringLiteral("table.xml"), xml));
  return table.GetEmojiList();
}

TEST(EmojiTableTest, ReadsEveryNodeOfTheFirstListAndLaterDuplicatesWin) {
  EmojiTable table;
  const std::vector<EmojiEntry> entries = LoadOnly(
      "<?xml version=\"1.0\"?><r><items><a Tag=\"[d]\" File=\"one.png\"/>"
      "<!-- a note --><b Tag=\"[d]\" File=\"two.png\" ID=\"9\"/><c File=\"three.png\"/></items>"
      "<more><z Tag=\"[z]\" File=\"z.png\"/></more></r>",
      table);
  // Four entries: a, the comment, b and c; the second list is not read. Both nodes with [d] stay
  // in the list, while the lookup further down gives the later one, two.png.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].tag, u"[d]");
  EXPECT_EQ(entries[0].path, u"res/emoji/one.png");
  // A node that is not an element is an entry without tag or file.
  EXPECT_EQ(entries[1].tag, u"");
  EXPECT_EQ(entries[1].file, u"");
  EXPECT_EQ(entries[2].file, u"two.png");
  EXPECT_EQ(entries[3].tag, u"");
  std::u16string path;
  ASSERT_TRUE(table.GetEmojiPath(u"[d]", path));
  EXPECT_EQ(path, u"res/emoji/two.png");
  EXPECT_FALSE(table.GetEmojiPath(u"[z]", path));
}

TEST(EmojiTableTest, BrokenOrMissingFilesLeaveTheTableEmpty) {
  // The first text lacks its closing root tag. Its entry comes before the error and is complete,
  // yet must not be kept.
  for (const QByteArray& xml : {QByteArray("<r><l><e Tag=\"[a]\" File=\"a.png\"/></l>"),
                                QByteArray("not xml"), QByteArray()}) {
    EmojiTable table;
    EXPECT_TRUE(LoadOnly(xml, table).empty()) << xml.constData();
  }
  EmojiTable table;
  table.LoadFile(QStringLiteral("/nonexistent/emoji.xml"));
  table.LoadFile(QString());
  EXPECT_TRUE(table.GetEmojiList().empty());
}

// The table the program ships: every code bracketed and its own, every picture there.
TEST(EmojiTableTest, ShippedTableNamesPicturesThatExist) {
  // The variable has to name the source tree. If the file is not found the table stays empty, and
  // the assertion below ends the test instead of letting the loop pass over nothing.
  const QDir source(qEnvironmentVariable("VEXA_SOURCE_DIR"));
  EmojiTable table;
  table.LoadFile(source.filePath(QStringLiteral("res/emoji.xml")));
  const std::vector<EmojiEntry> entries = table.GetEmojiList();
  ASSERT_FALSE(entries.empty());
  std::set<std::u16string> tags;
  for (const EmojiEntry& entry : entries) {
    const QString tag = QString::fromStdU16String(entry.tag);
    // A second opening bracket would start a new code when text is replaced, so such a tag could
    // not be found as a whole.
    EXPECT_TRUE(tag.startsWith('[') && tag.endsWith(']') && tag.count('[') == 1)
        << tag.toStdString();
    // insert reports false in second when the tag was already there, which makes this the check
    // for duplicates.
    EXPECT_TRUE(tags.insert(entry.tag).second) << tag.toStdString();
    EXPECT_TRUE(QFileInfo(source.filePath(QString::fromStdU16String(entry.path))).isFile())
        << tag.toStdString();
  }
}

}  // namespace
