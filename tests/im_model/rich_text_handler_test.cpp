/*
 * Checks how the input box's content is turned into message parts. ExtractRichTextImages reads the
 * image tags from the editor's HTML, and SplitRichTextMessage then matches them, in order, with
 * the placeholder characters in the plain text. Emoji become tags inside the text, while pictures
 * become parts of their own. Both steps depend on the images keeping document order, since
 * position is the only link between an image and its placeholder.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "im/model/rich_text_handler.h"
#include "im_model_set_up.h"

namespace {

// U+FFFC, the object replacement character, which Qt puts into plain text where an image stands.
const QString kRichTextHandlerTestBox = QString(QChar(0xFFFC));

// An emoji carries the tag that replaces its placeholder; a picture has an empty tag and only its
// path counts.
RichTextImage Emoji(const char16_t* tag, const char16_t* path) {
  return {true, QString::fromStdU16String(tag), QString::fromStdU16String(path)};
}

RichTextImage Picture(const char* path) { return {false, QString(), QString::fromUtf8(path)}; }

// The input box's HTML as the editor writes it, around the given body.
QString EditorHtml(const QString& body) {
  return QStringLiteral(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
             "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html><head><meta "
             "name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\np, li { white-space: "
             "pre-wrap; }\n</style></head><body>\n<p>%1</p></body></html>")
      .arg(body);
}

TEST(RichTextHandlerTest, ImagesComeBackInDocumentOrder) {
  const std::vector<RichTextImage> images =
      RichTextHandler().ExtractRichTextImages(EditorHtml(QStringLiteral(
          "hi<img src=\"res/emoji/x.png\" /><img src=\"/tmp/a_thumb_thumb.png\" />"
          "<img src=\"/tmp/b.png\" /><img alt=\"none\" /><img src=\"res/emoji/X.png\" />")));
  // Every image tag gives an entry, even the one without a source, whose path stays empty;
  // dropping it would shift later images onto the wrong placeholders. Repeated "_thumb" endings
  // are all removed, so a_thumb_thumb.png becomes a.png. The emoji lookup respects case: x.png is
  // an emoji, X.png an ordinary picture.
  ASSERT_EQ(images.size(), 5u);
  EXPECT_TRUE(images[0].is_emoji);
  EXPECT_EQ(images[0].emoji_tag, QStringLiteral("[x]"));
  EXPECT_EQ(images[0].path, QStringLiteral("res/emoji/x.png"));
  EXPECT_FALSE(images[1].is_emoji);
  EXPECT_EQ(images[1].path, QStringLiteral("/tmp/a.png"));
  EXPECT_EQ(images[2].path, QStringLiteral("/tmp/b.png"));
  EXPECT_FALSE(images[3].is_emoji);
  EXPECT_EQ(images[3].path, QString());
  EXPECT_FALSE(images[4].is_emoji);
}

TEST(RichTextHandlerTest, ContentThatIsNotWellFormedGivesNoImages) {
  // The first text leaves the image tag open and the second leaves the paragraph open after a
  // complete image. In the second case the image already read must be dropped too, so the result
  // is all or nothing.
  for (const QString& html : {QStringLiteral("<p><img src=\"res/emoji/x.png\"></p>"),
                              QStringLiteral("<img src=\"res/emoji/x.png\" /><p>"), QString()}) {
    EXPECT_TRUE(RichTextHandler().ExtractRichTextImages(html).empty()) << html.toStdString();
  }
}

TEST(RichTextHandlerTest, ANoBreakSpaceEntityKeepsTheImagesWithOrWithoutADocumentType) {
  // XML itself does not define the nbsp entity, so a strict parser would reject this body and, by
  // the rule of the test above, lose the image.
  const QString body = QStringLiteral("a&nbsp;&nbsp;b<img src=\"/tmp/c_thumb.png\" />&nbsp;");
  for (const QString& html : {EditorHtml(body), "<html><body><p>" + body + "</p></body></html>"}) {
    const std::vector<RichTextImage> images = RichTextHandler().ExtractRichTextImages(html);
    ASSERT_EQ(images.size(), 1u) << html.toStdString();
    EXPECT_EQ(images[0].path, QStringLiteral("/tmp/c.png"));
  }
}

// One input for SplitRichTextMessage with the parts it should give. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct SplitCase {
  const char* name;
  QString text;
  std::vector<RichTextImage> images;
  std::vector<RichTextPart> parts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitRichTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRichTextTest, GivesTextAndPictureParts) {
  const SplitCase& c = GetParam();
  const std::vector<RichTextPart> parts = RichTextHandler().SplitRichTextMessage(c.text, c.images);
  // Stops the test on a mismatch, as the loop indexes both lists by the same counter.
  ASSERT_EQ(parts.size(), c.parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].is_text, c.parts[i].is_text) << i;
    EXPECT_EQ(parts[i].content, c.parts[i].content) << i;
  }
}

// In the first case the first placeholder takes the emoji and joins "hi" as "hi[smile]"; the
// second takes the picture, which ends that text part, and "yo" starts a new one. Text made only
// of blanks gives no part. Placeholders beyond the last image stay in the text as they are, and an
// image without a placeholder gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRichTextTest,
    testing::Values(SplitCase{"EmojiThenPicture",
                              "hi" + kRichTextHandlerTestBox + kRichTextHandlerTestBox + "yo",
                              {Emoji(kTagSmile, kPathSmile), Picture("pic.png")},
                              {{true, u"hi[smile]"}, {false, u"pic.png"}, {true, u"yo"}}},
                    SplitCase{"PictureFirst",
                              kRichTextHandlerTestBox + "after",
                              {Picture("a.png")},
                              {{false, u"a.png"}, {true, u"after"}}},
                    SplitCase{"BlankBetweenPictures",
                              kRichTextHandlerTestBox + " \n\t\r " + kRichTextHandlerTestBox,
                              {Picture("a.png"), Picture("b.png")},
                              {{false, u"a.png"}, {false, u"b.png"}}},
                    SplitCase{"PicturesInARow",
                              "x" + kRichTextHandlerTestBox + kRichTextHandlerTestBox,
                              {Picture("a.png"), Picture("b.png")},
                              {{true, u"x"}, {false, u"a.png"}, {false, u"b.png"}}},
                    SplitCase{
                        "EmojiAtTheEnd", "end" + kRichTextHandlerTestBox, {Emoji(kTagX, kPathX)}, {{true, u"end[x]"}}},
                    SplitCase{"MorePlaceholdersThanImages",
                              "a" + kRichTextHandlerTestBox + "b" + kRichTextHandlerTestBox,
                              {Emoji(kTagX, kPathX)},
                              {{true, u"a[x]b\uFFFC"}}},
                    SplitCase{"NoImagesKeepsPlaceholders", "a" + kRichTextHandlerTestBox, {}, {{true, u"a\uFFFC"}}},
                    SplitCase{"OnlyBlanks", QStringLiteral("  \n"), {}, {}},
                    SplitCase{"Empty", QString(), {Picture("a.png")}, {}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(RichTextHandlerTest, VisibleTextAndImageTags) {
  EXPECT_FALSE(HasVisibleText(u""));
  EXPECT_FALSE(HasVisibleText(u" \n\t\r"));
  EXPECT_TRUE(HasVisibleText(u" .\n"));
  // The ideographic space counts as visible; only the space, line feed, tab and carriage return
  // tested above count as blank.
  EXPECT_TRUE(HasVisibleText(u"\u3000"));
  EXPECT_EQ(MakeImageTag(QStringLiteral("/tmp/a b.png")),
            QStringLiteral("<img src=\"/tmp/a b.png\" />"));
  // A path cannot end the attribute early.
  EXPECT_EQ(MakeImageTag(QStringLiteral("/tmp/\"><b>.png")),
            QStringLiteral("<img src=\"/tmp/&quot;&gt;&lt;b&gt;.png\" />"));
}

}  // namespace
