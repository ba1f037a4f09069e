#include <gtest/gtest.h>

#include <QString>
#include <QTextDocument>
#include <string>

#include "im/model/peer_text_html.h"

namespace {

// Names and texts of other users, shown through rich text, read back as typed.
TEST(PeerTextHtmlTest, RichTextShowsPeerTextAsTyped) {
  const std::u16string texts[] = {
      u"<b>张三</b>",
      u"<img src=\"file:///etc/passwd\">",
      u"<a href='http://evil.example'>点我</a>",
      u"Tom & Jerry &amp; &#60;",
      u"<script>alert(1)</script>",
      u"line one\nline two",
      u"<!-- note -->",
      u"  indented  twice   thrice ",
      u" \n \n x",
      u"",
  };
  for (const std::u16string& text : texts) {
    QTextDocument document;
    document.setHtml(PeerTextToHtml(text));
    QString shown = document.toPlainText();
    // The document shows a line break as the paragraph separator's line feed.
    shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
    EXPECT_EQ(shown.toStdU16String(), text) << QString::fromStdU16String(text).toStdString();
  }
}

TEST(PeerTextHtmlTest, AppendsToWhatIsThere) {
  QString html = QStringLiteral("<p>");
  AppendPeerTextHtml(u"a<b\n", html);
  EXPECT_EQ(html, QStringLiteral("<p>a&lt;b<br/>"));
}

}  // namespace
