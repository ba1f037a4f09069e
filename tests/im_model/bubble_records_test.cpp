/*
 * Checks the sizes and texts that chat bubbles work out from their content, with no window
 * involved. For text bubbles, SetText is the starting point: the measured text, the displayed
 * HTML, the emoji count and the width all follow from it, and the tests compare them with one
 * another and with font metrics computed here. Image bubbles are checked for scaling and audio
 * bubbles for rounding, both with extreme and negative input.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/widgets/text_measure.h"
#include "im/model/audio_bubble_info.h"
#include "im/model/image_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im_model_set_up.h"

namespace {

constexpr char kHtmlPrefix[] = "<html><head></head><body><p>";
constexpr char kHtmlSuffix[] = "</p></body></html>";

// The characters' advances in the bubble font, rounded up once.
int TextWidth(const QString& text) {
  // Rounding once at the end matters: three advances of 7.3 make 21.9 and so 22, while rounding
  // each one up would give 24.
  const QFontMetricsF metrics(InterfaceFont(13, false));
  qreal width = 0;
  for (const QChar ch : text) {
    width += metrics.horizontalAdvance(ch);
  }
  return static_cast<int>(std::ceil(width));
}

RichTextBubbleInfo TextBubble(const std::string& text) {
  RichTextBubbleInfo bubble;
  bubble.SetText(text);
  return bubble;
}

TEST(RichTextBubbleTest, MeasuresTheWidestLine) {
  EXPECT_EQ(TextBubble("hello").GetWidth(), TextWidth(QStringLiteral("hello")));
  // Lines are measured separately and the widest one counts; empty lines before or after the text
  // add nothing.
  EXPECT_EQ(TextBubble("ab\ncdef").GetWidth(), TextWidth(QStringLiteral("cdef")));
  EXPECT_EQ(TextBubble("abc\n").GetWidth(), TextWidth(QStringLiteral("abc")));
  EXPECT_EQ(TextBubble("\n\nab").GetWidth(), TextWidth(QStringLiteral("ab")));
}

// However the font kerns or joins characters, the bubble holds its text.
TEST(RichTextBubbleTest, NeverNarrowerThanTheShapedText) {
  const QFontMetrics shaped(InterfaceFont(13, false));
  for (const char* text : {"AVAVAVA To Ty We Yo", "office ffi fl", "wwwwwwwwwwwwww",
                           "第12题怎么做？", "mixed 中文 and 😀 emoji 🙂"}) {
    RichTextBubbleInfo bubble;
    bubble.SetText(text);
    // Lifts the limit far above these texts. At the default of 260 a long one would be cut to the
    // limit and the comparison would fail for the wrong reason.
    bubble.SetMaxWidth(10000);
    EXPECT_GE(bubble.GetWidth(), shaped.horizontalAdvance(QString::fromUtf8(text))) << text;
  }
}

TEST(RichTextBubbleTest, EmojiAddTheirPictureWidth) {
  const RichTextBubbleInfo bubble = TextBubble("a[x]b[smile]");
  EXPECT_EQ(bubble.GetEmojiCount(), 2);
  // The measured text keeps one U+FFFC in place of each picture, so TextWidth covers four
  // characters here. The two pictures add 27 each on top, 54 in all.
  EXPECT_EQ(bubble.GetWidth(), TextWidth(bubble.GetMeasureText()) + 54);
}

// An unknown code is shown as its characters, so it must be measured as them:
// dropping it from the measuring text clips the bubble's text.
TEST(RichTextBubbleTest, UnknownCodesAreMeasuredAsShown) {
  const RichTextBubbleInfo bubble = TextBubble("ok [unknown code] ok");
  EXPECT_EQ(bubble.GetEmojiCount(), 0);
  EXPECT_EQ(bubble.GetMeasureText(), QStringLiteral("ok [unknown code] ok"));
  EXPECT_EQ(bubble.GetWidth(), TextWidth(QStringLiteral("ok [unknown code] ok")));
}

TEST(RichTextBubbleTest, LongTextStopsAtTheMaximumWidth) {
  RichTextBubbleInfo bubble = TextBubble(std::string(400, 'w'));
  EXPECT_EQ(bubble.GetMaxWidth(), 260);
  // 400 letters are far wider than the limit, so the width is the limit itself, first the default
  // and then the one that is set.
  EXPECT_EQ(bubble.GetWidth(), 260);
  bubble.SetMaxWidth(120);
  EXPECT_EQ(bubble.GetWidth(), 120);
  // A new text brings the default limit back.
  bubble.SetText(std::string(400, 'w'));
  EXPECT_EQ(bubble.GetWidth(), 260);
}

TEST(RichTextBubbleTest, EmptyTextIsTheBareDocument) {
  const RichTextBubbleInfo bubble = TextBubble("");
  EXPECT_EQ(bubble.GetWidth(), 0);
  EXPECT_EQ(bubble.GetEmojiCount(), 0);
  EXPECT_EQ(bubble.GetDisplayHtml(), std::string(kHtmlPrefix) + kHtmlSuffix);
}

TEST(RichTextBubbleTest, PeerMarkupStaysText) {
  const RichTextBubbleInfo bubble = TextBubble("<a href=\"x\">hi</a>\n[x]");
  EXPECT_EQ(bubble.GetText(), "<a href=\"x\">hi</a>\n[x]");
  // Markup characters from the peer become entities, the newline becomes a break, and the known
  // code is the one part that turns into an image tag. GetText still returns the input unchanged.
  EXPECT_EQ(bubble.GetDisplayHtml(),
            std::string(kHtmlPrefix) +
                "&lt;a href=&quot;x&quot;&gt;hi&lt;/a&gt;<br/><img src=\"res/emoji/x.png\">" +
                kHtmlSuffix);
}

// What the bubble shows is what it measured: the text as typed, one picture for
// each known code, unknown and broken codes as their characters.
TEST(RichTextBubbleTest, ShowsWhatItMeasures) {
  for (const char* text : {"plain", "a[x]b[smile]c", "[[x]]", "[y] [x", "<i>&amp;</i>\n[x]\n\n end",
                           "[<b>[x]", "\"quoted\" 'single'", "  two  spaces   three ", " \n  lead",
                           "[x]  [y]  ", "[x][x][x]", "]["}) {
    RichTextBubbleInfo bubble;
    bubble.SetText(text);
    QTextDocument document;
    // Qt parses the HTML as it would for display. Each image comes back in the plain text as one
    // U+FFFC, the character the measured text also uses, so the two strings can be compared
    // directly.
    document.setHtml(QString::fromStdString(bubble.GetDisplayHtml()));
    QString shown = document.toPlainText();
    shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
    EXPECT_EQ(shown, bubble.GetMeasureText()) << text;
  }
}

TEST(RichTextBubbleTest, CopiesCarryEverything) {
  RichTextBubbleInfo bubble = TextBubble("a[x]");
  bubble.SetMessageId("m1");
  bubble.SetMaxWidth(5);
  const RichTextBubbleInfo copy(bubble);
  EXPECT_EQ(copy.GetMessageId(), "m1");
  EXPECT_EQ(copy.GetKind(), kBubbleText);
  EXPECT_EQ(copy.GetDisplayHtml(), bubble.GetDisplayHtml());
  EXPECT_EQ(copy.GetMeasureText(), bubble.GetMeasureText());
  // The text is wider than 5, so this width shows that the copy took over the limit as well.
  EXPECT_EQ(copy.GetWidth(), 5);
  EXPECT_EQ(copy.GetEmojiCount(), 1);
}

// Copies share their text's storage, and each still takes a text of its own.
TEST(RichTextBubbleTest, ACopyKeepsItsTextWhenTheOtherChangesOrGoes) {
  auto original = std::make_unique<RichTextBubbleInfo>(TextBubble("first [x] text"));
  RichTextBubbleInfo copy(*original);
  RichTextBubbleInfo assigned;
  assigned = copy;
  // Equal data pointers show that the text is shared, not duplicated.
  EXPECT_EQ(copy.GetText().data(), original->GetText().data());
  original->SetText("second");
  EXPECT_EQ(original->GetText(), "second");
  EXPECT_EQ(copy.GetText(), "first [x] text");
  copy.SetText("third");
  // The text's first holder goes away while assigned still shares that text, so the checks below
  // would catch storage that is tied to the original.
  original.reset();
  EXPECT_EQ(copy.GetText(), "third");
  EXPECT_EQ(assigned.GetText(), "first [x] text");
  EXPECT_EQ(assigned.GetMeasureText(), QString::fromUtf8("first \uFFFC text"));
  EXPECT_EQ(RichTextBubbleInfo().GetText(), "");
}

// The size given to SetDisplaySize and the size expected from it.
struct SizeCase {
  int width;
  int height;
  int shown_width;
  int shown_height;
};

TEST(ImageBubbleTest, WidePicturesScaleDownTo260) {
  // Only the width is limited, and the height follows in proportion: 520x300 is halved to 260x150,
  // while 200x400 stays as it is. A negative width becomes 0 and leaves the height alone. In the
  // last case 260 times the height does not fit in 32 bits, so the scaling has to be done in a
  // wider type.
  const SizeCase cases[] = {{520, 300, 260, 150},
                            {200, 400, 200, 400},
                            {260, 10, 260, 10},
                            {261, 261, 260, 260},
                            {0, 0, 0, 0},
                            {-5, 40, 0, 40},
                            {2147483647, 2147483647, 260, 260}};
  for (const SizeCase& c : cases) {
    ImageBubbleInfo bubble;
    bubble.SetDisplaySize(c.width, c.height);
    EXPECT_EQ(bubble.display_width, c.shown_width) << c.width << "x" << c.height;
    EXPECT_EQ(bubble.display_height, c.shown_height) << c.width << "x" << c.height;
  }
}

TEST(AudioBubbleTest, SecondsRoundUp) {
  // A started second counts as a whole one: 1000 ms gives 1 and 1001 ms gives 2. At the largest
  // int, adding 999 before dividing would overflow in 32 bits; the right result is 2147484.
  // Negative durations become 0 in both fields.
  const std::pair<int, int> cases[] = {
      {0, 0},    {1, 1}, {1000, 1}, {1001, 2}, {1500, 2}, {60000, 60}, {2147483647, 2147484},
      {-1500, 0}};
  for (const auto& [ms, seconds] : cases) {
    AudioBubbleInfo bubble;
    bubble.SetDuration(ms);
    EXPECT_EQ(bubble.duration_ms, std::max(0, ms));
    EXPECT_EQ(bubble.duration_seconds, seconds) << ms;
  }
}

}  // namespace
