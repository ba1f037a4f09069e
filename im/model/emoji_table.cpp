/*
 * Reads the emoji list from an XML file into an ordered list and two lookup maps, and uses them to
 * turn message text into HTML and measuring text. ReplaceEmojiTags cuts the text at its brackets
 * and hands each bracketed piece to ReplaceEmojiToken, which looks the code up; all other text
 * goes through AppendText, so the two outputs grow side by side. The lookups depend on LoadFile
 * having filled the maps; with an empty table every code stays plain text.
 */
#include "im/model/emoji_table.h"

#include <QFile>
#include <QXmlStreamReader>

#include "im/model/peer_text_html.h"

namespace {

constexpr char16_t kEmojiFolder[] = u"res/emoji/";
constexpr char kEmojiFile[] = "res/emoji.xml";
constexpr QChar kEmojiPlaceholder(0xFFFC);

QString Attribute(const QXmlStreamReader& reader, const char* name) {
  return reader.attributes().value(QLatin1String(name)).toString();
}

// Only the HTML side is converted; the plain side takes the UTF-16 units as they are. The cast
// works because QChar holds exactly one 16-bit unit.
void AppendText(std::u16string_view text, QString& html, QString& plain) {
  AppendPeerTextHtml(text, html);
  plain.append(reinterpret_cast<const QChar*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace

EmojiTable* EmojiTable::GetInstance() {
  // The initializer runs once, and a second thread arriving meanwhile waits for it, so no caller
  // gets the table before Load has returned.
  static EmojiTable* const table = [] {
    static EmojiTable instance;
    instance.Load();
    return &instance;
  }();
  return table;
}

void EmojiTable::Load() {
  if (loaded_) {
    return;
  }
  LoadFile(QString::fromLatin1(kEmojiFile));
  // Set even when the file could not be read, so a failed load is not tried again.
  loaded_ = true;
}

void EmojiTable::LoadFile(const QString& path) {
  if (path.isEmpty()) {
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return;
  }
  // Every child node of the root's first child element is one emoji; the table is
  // filled only from a document that reads to its end without error.
  std::vector<EmojiEntry> read;
  QXmlStreamReader reader(&file);
  int depth = 0;
  bool in_list = false;
  bool list_seen = false;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // Taken before this token changes the depth. The root raises it to 1 and the list to 2, so an
    // emoji's start tag is met at depth 2, while anything nested inside an emoji is met at 3 or
    // more and skipped.
    const bool list_child = in_list && depth == 2;
    if (token == QXmlStreamReader::StartElement) {
      if (list_child) {
        read.push_back({Attribute(reader, "Tag").toStdU16String(),
                        Attribute(reader, "File").toStdU16String(), std::u16string()});
      }
      ++depth;
      if (depth == 2 && !list_seen) {
        in_list = true;
        list_seen = true;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
      if (depth == 1) {
        in_list = false;
      }
    } else if (list_child && (token == QXmlStreamReader::Comment ||
                              token == QXmlStreamReader::ProcessingInstruction ||
                              (token == QXmlStreamReader::Characters && !reader.isWhitespace()))) {
      // Such a node takes a place in the list too, with an empty tag and file.
      read.push_back({});
    }
  }
  if (reader.hasError()) {
    return;
  }
  for (EmojiEntry& entry : read) {
    entry.path = kEmojiFolder + entry.file;
    // A tag that comes twice keeps its last path here, while the list keeps both entries.
    paths_by_tag_[entry.tag] = entry.path;
    tags_by_path_[entry.path] = entry.tag;
    // Moved only after both maps have copied the strings.
    entries_.push_back(std::move(entry));
  }
}

bool EmojiTable::GetEmojiPath(const std::u16string& tag, std::u16string& path) const {
  const auto found = paths_by_tag_.find(tag);
  if (found == paths_by_tag_.end()) {
    return false;
  }
  path = found->second;
  return true;
}

std::u16string EmojiTable::GetEmojiTag(const std::u16string& path) const {
  const auto found = tags_by_path_.find(path);
  return found == tags_by_path_.end() ? std::u16string() : found->second;
}

int EmojiTable::ReplaceEmojiTags(const std::u16string& text, QString& html, QString& plain) const {
  QString html_out;
  QString plain_out;
  const std::u16string_view view(text);
  int count = 0;
  size_t i = 0;
  while (i < view.size()) {
    const size_t open = view.find(u'[', i);
    if (open == std::u16string_view::npos) {
      AppendText(view.substr(i), html_out, plain_out);
      break;
    }
    AppendText(view.substr(i, open - i), html_out, plain_out);
    const size_t close = view.find(u']', open);
    if (close == std::u16string_view::npos) {
      AppendText(view.substr(open), html_out, plain_out);
      break;
    }
    // For "a[x]b" the loop appends "a", passes "[x]" here and goes on at "b". A "[" with no "]"
    // after it ends the loop above, with the rest kept as text.
    count += ReplaceEmojiToken(view.substr(open, close - open + 1), html_out, plain_out);
    i = close + 1;
  }
  html = html_out;
  plain = plain_out;
  return count;
}

int EmojiTable::ReplaceEmojiToken(std::u16string_view token, QString& html, QString& plain) const {
  // With nested brackets only the innermost code, from the last "[", counts.
  const size_t last_open = token.rfind(u'[');
  // The caller's token starts with "[", so the search always finds one. "[a[b]" gives "[a" as text
  // and "[b]" as the code.
  AppendText(token.substr(0, last_open), html, plain);
  const std::u16string code(token.substr(last_open));
  const auto found = paths_by_tag_.find(code);
  if (found == paths_by_tag_.end()) {
    // An unknown code stays as its characters in both texts, so that measuring
    // counts what the bubble shows.
    AppendText(code, html, plain);
    return 0;
  }
  html += QLatin1String("<img src=\"");
  AppendPeerTextHtml(found->second, html);
  html += QLatin1String("\">");
  plain += kEmojiPlaceholder;
  return 1;
}
