// Arbitrary IM message JSON through the conversion to bubble records: never a
// crash; a record's kind matches its message type; a text bubble's display HTML
// holds no markup but the emoji pictures and line breaks we put in, its width
// stays within its limit, and its measuring text keeps every character but the
// emoji codes it turned into pictures.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "im/model/base_session_info.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/emoji_table.h"
#include "im/model/im_user_context.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/session_external_parse.h"
#include "platform/nim/nim_msg_def.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr char kHtmlPrefix[] = "<html><head></head><body><p>";
constexpr char kHtmlSuffix[] = "</p></body></html>";

void CheckText(const RichTextBubbleInfo& bubble) {
  std::string html = bubble.GetDisplayHtml();
  Check(html.rfind(kHtmlPrefix, 0) == 0);
  Check(html.size() >= sizeof(kHtmlPrefix) - 1 + sizeof(kHtmlSuffix) - 1);
  Check(html.compare(html.size() - (sizeof(kHtmlSuffix) - 1), std::string::npos, kHtmlSuffix) == 0);
  html = html.substr(sizeof(kHtmlPrefix) - 1,
                     html.size() - (sizeof(kHtmlPrefix) - 1) - (sizeof(kHtmlSuffix) - 1));
  int pictures = 0;
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 5, "<br/>") == 0) {
      continue;
    }
    Check(html.compare(at, 20, "<img src=\"res/emoji/") == 0);
    ++pictures;
  }
  Check(pictures == bubble.GetEmojiCount());
  Check(bubble.GetWidth() >= 0 && bubble.GetWidth() <= bubble.GetMaxWidth());
  const QString text = QString::fromStdString(bubble.GetText());
  const QChar box(0xFFFC);
  Check(bubble.GetMeasureText().count(box) == text.count(box) + bubble.GetEmojiCount());
}

int KindOf(int msg_type) {
  switch (msg_type) {
    case 5:
      return kBubbleSystem;
    case 100:
      return -1;
    default:
      return msg_type;
  }
}

}  // namespace

// Font lookups keep caches in system libraries until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QTemporaryDir scratch;
  qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
  static QGuiApplication app(*argc, *argv);
  const QString table = QDir(scratch.path()).filePath(QStringLiteral("emoji.xml"));
  QFile file(table);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(
        "<e><l><i Tag=\"[x]\" File=\"x.png\"/><i Tag=\"[微笑]\" File=\"a&quot;b.png\"/>"
        "</l></e>");
    file.close();
  }
  EmojiTable::GetInstance()->LoadFile(table);
  ImUserContext::GetInstance()->Init("me", "fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nim::IMMessage message;
  nim::ParseMessage(text, &message);
  for (SessionType type : {kSessionTypeP2P, kSessionTypeTeam}) {
    const std::unique_ptr<BaseBubbleInfo> bubble(
        ChatBubbleExternalParse().MessageToBubble(message, type));
    if (bubble == nullptr) {
      continue;
    }
    const int kind = KindOf(message.msg_type);
    Check(kind < 0 ? bubble->GetKind() >= kBubbleCallout : bubble->GetKind() == kind);
    Check(bubble->GetMessageId() == message.client_msg_id);
    if (const auto* rich = dynamic_cast<const RichTextBubbleInfo*>(bubble.get())) {
      CheckText(*rich);
    }
  }
  BaseSessionInfo session;
  SessionExternalParse().SessionFromMessage(session, message);
  Check(session.GetSessionId() == message.talk_id);
  return 0;
}
