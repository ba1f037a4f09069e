/*
 * Tests how text is wrapped, measured and shortened to a pixel width. Expected widths come from
 * the same interface font the code uses, summed character by character, so they hold for whichever
 * font the machine supplies. The wrapping tests rewrite a string in place and check both the line
 * feeds and the widest line returned. The label tests compare with Qt's own elision of the whole
 * text, and the last one also bounds the time taken.
 */
#include "foundation/widgets/text_measure.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPixelSize = 14;

int SumOfAdvances(const QString& text, bool bold = false) {
  const QFontMetrics metrics(InterfaceFont(kPixelSize, bold));
  int sum = 0;
  for (int i = 0; i < text.size(); ++i) {
    // Adds single advances instead of measuring the string at once, which could differ through
    // kerning or shaping.
    sum += metrics.horizontalAdvance(text.at(i));
  }
  return sum;
}

int Advance(QChar ch, bool bold = false) { return SumOfAdvances(QString(ch), bold); }

}  // namespace

TEST(InterfaceFontTest, FallsBackToAFontWithChineseGlyphs) {
  const QFont font = InterfaceFont(kPixelSize, true);
  EXPECT_EQ(font.pixelSize(), kPixelSize);
  EXPECT_EQ(font.weight(), QFont::Bold);
  const QString family = QFontInfo(font).family();
  EXPECT_TRUE(family == QStringLiteral("Microsoft YaHei") || family.contains(QStringLiteral("CJK")))
      << family.toStdString();
  // A fallback may report a fitting name, so the glyph for 中 is checked itself.
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x4E2D)));
}

TEST(WrapTextToWidthTest, BreaksAfterEveryCharacterWhenNothingFits) {
  QString text = QStringLiteral("abc");
  // One pixel is less than any letter, so each letter fills its line; the last one gets no line
  // feed after it.
  const int widest = WrapTextToWidth(text, 0, kPixelSize, 1);
  EXPECT_EQ(text, QStringLiteral("a\nb\nc"));
  EXPECT_EQ(widest, std::max({Advance('a'), Advance('b'), Advance('c')}));
}

TEST(WrapTextToWidthTest, DoesNotDoubleAnExistingLineFeed) {
  QString text = QStringLiteral("ab\nc");
  // The break due after "b" falls on the feed already there, and a second one would leave an empty
  // line.
  WrapTextToWidth(text, 0, kPixelSize, 1);
  EXPECT_EQ(text, QStringLiteral("a\nb\nc"));
}

TEST(WrapTextToWidthTest, CharacterThatCrossesTheLimitStaysOnItsLine) {
  QString text = QStringLiteral("aaaa");
  // One pixel short of two letters: the second crosses the limit and stays, and the break follows
  // it. The returned width is therefore one more than the limit.
  const int limit = Advance('a') * 2 - 1;
  const int widest = WrapTextToWidth(text, 0, kPixelSize, limit);
  EXPECT_EQ(text, QStringLiteral("aa\naa"));
  EXPECT_EQ(widest, Advance('a') * 2);
}

TEST(WrapTextToWidthTest, ExtraWidthAddsEightOnlyWhenGiven) {
  const QString source = QStringLiteral("hello 中文\nab");
  const int first_line = SumOfAdvances(QStringLiteral("hello 中文"));
  QString text = source;
  EXPECT_EQ(WrapTextToWidth(text, 0, kPixelSize, 10000), first_line);
  EXPECT_EQ(text, source);
  // The extra width brings 8 more pixels with it: an extra of 5 adds 13, while an extra of 0 adds
  // nothing.
  EXPECT_EQ(WrapTextToWidth(text, 5, kPixelSize, 10000), first_line + 5 + 8);
}

TEST(WrapTextToWidthTest, InlinePictureCountsTwentySixPixels) {
  QString text(2, QChar(QChar::ObjectReplacementCharacter));
  EXPECT_EQ(WrapTextToWidth(text, 0, kPixelSize, 10000), 52);
  // A picture that exactly reaches the limit ends its line, so the two are parted by one feed and
  // the widest line is 26.
  EXPECT_EQ(WrapTextToWidth(text, 0, kPixelSize, 26), 26);
  EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
}

TEST(WrapTextToWidthTest, NeverSplitsASurrogatePair) {
  QString text = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  WrapTextToWidth(text, 0, kPixelSize, 1);
  // Two pairs of two units each plus one line feed make five; a break inside a pair would give
  // more.
  ASSERT_EQ(text.size(), 5);
  EXPECT_EQ(text.at(2), QLatin1Char('\n'));
  EXPECT_TRUE(text.at(0).isHighSurrogate());
  EXPECT_TRUE(text.at(3).isHighSurrogate());
}

TEST(MeasureTextWidthTest, SkipsLineBreaksInWidthAndCopy) {
  QString out = QStringLiteral("old");
  // The old content of out is replaced, and both the carriage return and the line feed are left
  // out of copy and width.
  const int width = MeasureTextWidth(u"ab\r\n中c", out, 0, kPixelSize, false);
  EXPECT_EQ(out, QStringLiteral("ab中c"));
  EXPECT_EQ(width, SumOfAdvances(QStringLiteral("ab中c")));
  EXPECT_EQ(MeasureTextWidth(u"ab\r\n中c", out, 3, kPixelSize, false), width + 3 + 8);
}

TEST(MeasureTextWidthTest, BoldIsMeasuredWithTheBoldFont) {
  QString out;
  EXPECT_EQ(MeasureTextWidth(u"WWW", out, 0, kPixelSize, true),
            SumOfAdvances(QStringLiteral("WWW"), true));
}

TEST(MeasureTextWidthTest, EmptyTextGivesEmptyCopy) {
  QString out = QStringLiteral("old");
  EXPECT_EQ(MeasureTextWidth(u"", out, 0, kPixelSize, false), 0);
  EXPECT_TRUE(out.isEmpty());
}

TEST(ElideTextToWidthTest, FirstLineThatFitsComesBackWhole) {
  // What follows the first line feed is dropped without an ellipsis, because the first line itself
  // was not cut.
  EXPECT_EQ(ElideTextToWidth(u"ab\ncd", 0, kPixelSize, 10000, false), QStringLiteral("ab"));
  EXPECT_TRUE(ElideTextToWidth(u"", 0, kPixelSize, 10000, false).isEmpty());
}

TEST(ElideTextToWidthTest, CutTextEndsWithEllipsis) {
  const QFontMetrics metrics(InterfaceFont(kPixelSize, false));
  const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
  const int w = Advance('w');
  // Room for the dots and exactly two characters: the third reaches the limit.
  const int max_width = dots + 3 * w + 8;
  // The dots and 8 pixels come off the maximum first, here even without extra width, which leaves
  // 3 * w. Two letters take 2 * w and stay below that; the third would equal it and is cut.
  EXPECT_EQ(ElideTextToWidth(u"wwwwww", 0, kPixelSize, max_width, false), QStringLiteral("ww..."));
  // Extra width is taken off the maximum as well.
  EXPECT_EQ(ElideTextToWidth(u"wwwwww", w, kPixelSize, max_width + w, false),
            QStringLiteral("ww..."));
}

TEST(ElideLabelTextTest, UsesTheLabelsOwnFont) {
  QLabel label(QStringLiteral("a rather long label text that will not fit"));
  // Worked out before the call, which overwrites the label's text.
  const QString expected =
      label.fontMetrics().elidedText(label.text(), Qt::ElideRight, 60, Qt::TextShowMnemonic);
  ElideLabelText(&label, 60);
  EXPECT_EQ(label.text(), expected);
  EXPECT_LT(label.text().size(), 44);
}

TEST(ElideLabelTextTest, LongTextsEndAsTheWholeTextWouldEnd) {
  struct Case {
    const char* name;
    QString text;
    int width;
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The texts run far past the width, end near a surrogate pair, barely outnumber the pixels (92
  // characters for 90) or fit whole. A shortcut that looks only at the start of a text must not
  // change any of the results.
  const Case cases[] = {
      {"latin", QString(5000, QLatin1Char('w')), 60},
      {"chinese", QString(1000, QChar(0x5B57)), 90},
      {"a pair at the cut", emoji.repeated(500), 61},
      {"one past the width", QString(92, QChar(0x5B57)), 90},
      {"fits", QStringLiteral("好的"), 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QLabel label(c.text);
    const QString whole =
        label.fontMetrics().elidedText(c.text, Qt::ElideRight, c.width, Qt::TextShowMnemonic);
    ElideLabelText(&label, c.width);
    EXPECT_EQ(label.text(), whole);
  }
}

// A label of a flooded chat row gets one long message after another: eliding one
// costs what its shown start costs, not what laying out all of it would.
TEST(ElideLabelTextTest, ALongTextCostsAboutWhatAShortOneDoes) {
  const QString short_text(50, QChar(0x5B57));
  const QString long_text(50000, QChar(0x5B57));
  QLabel label;
  const auto elide_ns = [&label](const QString& text) {
    // Set before the timer starts, so the cost of handing the label its text is not counted.
    label.setText(text);
    QElapsedTimer timer;
    timer.start();
    ElideLabelText(&label, 90);
    return timer.nsecsElapsed();
  };
  std::vector<qint64> short_ns;
  std::vector<qint64> long_ns;
  // In turns, so that the machine's load meets both alike.
  for (int i = 0; i < 21; ++i) {
    short_ns.push_back(elide_ns(short_text));
    long_ns.push_back(elide_ns(long_text));
  }
  // Puts the median of the 21 samples at index 10, so a few slow runs do not decide the outcome.
  std::nth_element(short_ns.begin(), short_ns.begin() + 10, short_ns.end());
  std::nth_element(long_ns.begin(), long_ns.begin() + 10, long_ns.end());
  // Shaping the whole text took several hundred times as long.
  EXPECT_LT(long_ns[10], 20 * short_ns[10]) << long_ns[10] << " ns against " << short_ns[10];
}
