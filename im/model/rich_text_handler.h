#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

// One image element of the input box's HTML.
struct RichTextImage {
  bool is_emoji = true;
  QString emoji_tag;
  // An emoji's src as is; a picture's src without "_thumb", the full-size file.
  QString path;
};

// One part of a message to send: text (emoji as tags) or a picture's file path.
struct RichTextPart {
  bool is_text = true;
  std::u16string content;
};

// Splits the input box's content into text and picture parts.
class RichTextHandler : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // The image elements in document order; none when the HTML is not well-formed.
  std::vector<RichTextImage> ExtractRichTextImages(const QString& html) const;
  // Walks the plain text (one U+FFFC per image) and consumes the images in order.
  std::vector<RichTextPart> SplitRichTextMessage(QString text,
                                                 const std::vector<RichTextImage>& images) const;
};

// True when the text holds a character other than space, line feed, tab and CR.
bool HasVisibleText(const std::u16string& text);
// An image element for path: <img src="path" />.
QString MakeImageTag(const QString& path);
