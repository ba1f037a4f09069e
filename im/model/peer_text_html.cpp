#include "im/model/peer_text_html.h"

namespace {

// HTML folds a space at the start of a line or after another space into nothing;
// such a space is written as a non-breaking one, so that every space shows.
bool SpaceWouldFold(const QString& html) {
  return html.isEmpty() || html.endsWith(QLatin1Char(' ')) ||
         html.endsWith(QLatin1String("<br/>")) || html.endsWith(QLatin1String("&nbsp;"));
}

}  // namespace

void AppendPeerTextHtml(std::u16string_view text, QString& html) {
  for (const char16_t ch : text) {
    switch (ch) {
      case u' ':
        html += SpaceWouldFold(html) ? QLatin1String("&nbsp;") : QLatin1String(" ");
        break;
      case u'&':
        html += QLatin1String("&amp;");
        break;
      case u'<':
        html += QLatin1String("&lt;");
        break;
      case u'>':
        html += QLatin1String("&gt;");
        break;
      case u'"':
        html += QLatin1String("&quot;");
        break;
      case u'\'':
        html += QLatin1String("&#39;");
        break;
      case u'\n':
        html += QLatin1String("<br/>");
        break;
      default:
        html += QChar(ch);
    }
  }
}

QString PeerTextToHtml(std::u16string_view text) {
  QString html;
  AppendPeerTextHtml(text, html);
  return html;
}
