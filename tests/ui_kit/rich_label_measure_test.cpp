/*
 * Compares RichLabelMeasure with a real QLabel, which serves as the reference for both the
 * unwrapped width and the wrapped heights. Every body is tried at five widths and two alignments.
 * The label is rebuilt for each comparison, so it carries nothing over from an earlier one.
 */
#include "ui_kit/rich_label_measure.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/widgets/text_measure.h"

namespace {

// The body goes in as markup, so literal angle brackets and ampersands must already be escaped.
QString AsParagraph(const QString& body) {
  return "<html><head></head><body><p>" + body + "</p></body></html>";
}

// A label as the chat's text bubbles set theirs up.
std::unique_ptr<QLabel> RichLabel(const QString& html, bool wrap, Qt::Alignment alignment) {
  auto label = std::make_unique<QLabel>();
  label->setFont(InterfaceFont(13, false));
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setText(html);
  label->setWordWrap(wrap);
  // An unwrapped label keeps QLabel's default alignment, left and vertically centred, which is
  // also what the width check passes.
  if (wrap) {
    label->setAlignment(alignment);
  }
  // Applies the style and font now, as the label is measured without ever being shown.
  label->ensurePolished();
  return label;
}

TEST(RichLabelMeasureTest, GivesTheSizesTheLabelItselfGives) {
  QTemporaryDir folder;
  const QString picture = QDir(folder.path()).filePath("emoji.png");
  QImage emoji(30, 30, QImage::Format_ARGB32);
  emoji.fill(Qt::red);
  // The labels load the picture by its path, so it must be on disk, and the temporary folder must
  // outlive the loops.
  ASSERT_TRUE(emoji.save(picture));
  const QString image = "<img align=\"middle\" src=\"" + picture + "\">";
  // The zero-width space allows a break between the Han characters and the w's; the w's themselves
  // offer none.
  const QString run = QString(40, QChar(0x6C49)) + QChar(0x200B) + QString(40, 'w');
  const std::vector<QString> bodies = {
      "a",
      "hello",
      QString::fromUtf8("第12题我算出来是 42，对吗？"),
      QString::fromUtf8(
          "这一步为什么要先通分再约分呢，老师能再讲一遍吗 这一步为什么要先通分再约分呢"),
      "first line<br />second, a longer line than the first",
      "tab\tand   three spaces &amp; &lt;b&gt;",
      image + QString::fromUtf8("好") + image + image,
      "word " + image + " word",
      run,
      QString::fromUtf8("末尾有换行<br />"),
  };
  const std::vector<Qt::Alignment> alignments = {Qt::AlignLeft | Qt::AlignTop,
                                                 Qt::AlignHCenter | Qt::AlignTop};
  for (const QString& body : bodies) {
    const QString html = AsParagraph(body);
    SCOPED_TRACE(html.toStdString());
    // One measure answers the natural width and then all the heights, so a result wrongly kept
    // from an earlier question would differ from the label's.
    RichLabelMeasure measure(html, InterfaceFont(13, false));
    EXPECT_EQ(measure.NaturalWidth(),
              RichLabel(html, false, Qt::AlignLeft | Qt::AlignVCenter)->sizeHint().width());
    for (const int width : {24, 60, 114, 200, 260}) {
      for (const Qt::Alignment alignment : alignments) {
        SCOPED_TRACE(std::to_string(width) + " alignment " + std::to_string(alignment));
        EXPECT_EQ(measure.HeightForWidth(width, alignment),
                  RichLabel(html, true, alignment)->heightForWidth(width));
        // The same, asked first of a fresh measure.
        EXPECT_EQ(RichLabelMeasure(html, InterfaceFont(13, false)).HeightForWidth(width, alignment),
                  RichLabel(html, true, alignment)->heightForWidth(width));
      }
    }
  }
}

}  // namespace
