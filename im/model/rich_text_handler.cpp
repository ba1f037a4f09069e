#include "im/model/rich_text_handler.h"

#include <QXmlStreamReader>

#include "im/model/emoji_table.h"

namespace {

constexpr QChar kImagePlaceholder(0xFFFC);

// HTML written without a document type may still name a no-break space; XML
// alone does not know the entity and would drop every image of the content.
class HtmlEntityResolver : public QXmlStreamEntityResolver {
public:
  QString resolveUndeclaredEntity(const QString& name) override {
    return name == QLatin1String("nbsp") ? QString(QChar(0xA0)) : QString();
  }
};

}  // namespace

std::vector<RichTextImage> RichTextHandler::ExtractRichTextImages(const QString& html) const {
  std::vector<RichTextImage> images;
  QXmlStreamReader reader(html);
  HtmlEntityResolver entities;
  reader.setEntityResolver(&entities);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement ||
        reader.name() != QLatin1String("img")) {
      continue;
    }
    const QString src = reader.attributes().value(QLatin1String("src")).toString();
    RichTextImage image;
    image.path = src;
    const std::u16string tag = EmojiTable::GetInstance()->GetEmojiTag(src.toStdU16String());
    if (!tag.empty()) {
      image.emoji_tag = QString::fromStdU16String(tag);
    } else {
      image.is_emoji = false;
      image.path.remove(QStringLiteral("_thumb"));
    }
    images.push_back(image);
  }
  // Content that is not a well-formed document gives no images at all.
  if (reader.hasError()) {
    images.clear();
  }
  return images;
}

std::vector<RichTextPart> RichTextHandler::SplitRichTextMessage(
    QString text, const std::vector<RichTextImage>& images) const {
  std::vector<RichTextPart> parts;
  auto append_text = [&parts](const QString& segment) {
    const std::u16string content = segment.toStdU16String();
    if (HasVisibleText(content)) {
      parts.push_back({true, content});
    }
  };
  auto next = images.begin();
  int start = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) != kImagePlaceholder || next == images.end()) {
      continue;
    }
    if (next->is_emoji) {
      // The tag holds no placeholder, so the scan may run over it.
      text.replace(i, 1, next->emoji_tag);
    } else {
      text.remove(i, 1);
      if (i != start) {
        append_text(text.mid(start, i - start));
        start = i;
      }
      parts.push_back({false, next->path.toStdU16String()});
      --i;
    }
    ++next;
  }
  if (start < text.size()) {
    append_text(text.mid(start));
  }
  return parts;
}

bool HasVisibleText(const std::u16string& text) {
  return text.find_first_not_of(u" \n\t\r") != std::u16string::npos;
}

QString MakeImageTag(const QString& path) {
  return QStringLiteral("<img src=\"%1\" />").arg(path.toHtmlEscaped());
}
