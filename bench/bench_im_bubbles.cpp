// Converts 10,000 mixed IM messages (texts with emoji, markup and line breaks,
// pictures, voice, files, team notifications, call records and error-book
// reminders) to bubble records, against reading the same JSON (each message and
// its attachment) with jsoncpp alone, the floor. Rounds alternate between the
// two, so a busy moment elsewhere weighs on both; prints min/median/max of each
// and the ratio of the medians. Checks every record once before timing.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <json/reader.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/emoji_table.h"
#include "im/model/im_user_context.h"
#include "im/model/rich_text_bubble_info.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_msg_def.h"

namespace {

// A multiple of 20, so MakeMessage's 20-slot cycle comes out whole: 500 messages per slot, hence
// 5,000 texts.
constexpr int kMessages = 10000;
// Shared by Emoji, which writes the tags, and LoadEmojiTable, which defines them. Tags run from
// [e0] to [e59], so each tag Emoji gives has an entry in the table.
constexpr int kEmojiKinds = 60;
constexpr char kMe[] = "t100s";
constexpr char kPeer[] = "stu200";

// Returns the text as a JSON string literal, quotes and escapes included, so it can be spliced
// into a message without further quoting.
std::string Quoted(const std::string& text) {
  Json::Value value(text);
  return nim::WriteJson(value);
}

std::string Emoji(int i) { return "[e" + std::to_string(i % kEmojiKinds) + "]"; }

// One message of the mix; kind_out gets the bubble kind it must give.
std::string MakeMessage(int i, int* kind_out) {
  // Every third message goes from kMe to kPeer and the rest the other way; talk_id names the peer
  // in both directions.
  const bool mine = i % 3 == 0;
  std::string head = "{\"from_id\":\"" + std::string(mine ? kMe : kPeer) + "\",\"to_accid\":\"" +
                     (mine ? kPeer : kMe) + "\",\"talk_id\":\"" + kPeer +
                     "\",\"from_nick\":\"小明\",\"client_msg_id\":\"c" + std::to_string(i) +
                     "\",\"time\":" + std::to_string(1700000000000LL + i) +
                     ",\"log_status\":" + std::to_string(i % 7) + ",";
  // The slot fixes the type: i = 36 gives slot 16, a type 5 message that must become
  // kBubbleSystem. Out of 20 slots, 10 are texts.
  const int slot = i % 20;
  std::string attach;
  int type = 0;
  if (slot < 10) {
    *kind_out = kBubbleText;
    // Holds two known tags and one the table lacks, so the emoji count must be 2. For i = 61 the
    // tags are [e1] and, from 427 % 60, [e7].
    const std::string body = "第" + std::to_string(i) + "题怎么做？" + Emoji(i) +
                             " <b>a&b</b>\n再看一下 [未知] " + Emoji(i * 7) + " ok";
    // Texts leave here without a msg_attach, so ParseAll does a single parse for them.
    return head + "\"msg_type\":0,\"msg_body\":" + Quoted(body) + "}";
  }
  if (slot < 12) {
    // For types 1, 2 and 6 this number is also the expected bubble kind; 5 and 100 are mapped to
    // named kinds below.
    type = 1;
    attach = R"({"url":"https://nos.example/p/)" + std::to_string(i) +
             R"(.jpg","w":1024,"h":768,"name":"a.jpg","size":120034,"md5":"0f3a"})";
  } else if (slot < 14) {
    type = 2;
    attach = R"({"url":"https://nos.example/v/a.aac","dur":)" + std::to_string(800 + i) + "}";
  } else if (slot < 16) {
    type = 6;
    attach =
        R"({"url":"https://nos.example/f/b","name":"讲义.pdf","ext":"pdf","size":5242880,"md5":"9c1e"})";
  } else if (slot == 16) {
    type = 5;
    attach =
        R"({"id":0,"data":{"id":"op","ids":["a1","a2","a3"],"name_cards":[{"accid":"a1","name":"甲"}]}})";
  } else if (slot < 19) {
    type = 100;
    // The flag cycles through 1 to 6; i = 37 gives flag 2 and timespan 37.
    attach = R"({"type":4,"data":{"flag":)" + std::to_string(1 + i % 6) + R"(,"timespan":)" +
             std::to_string(i) + "}}";
  } else {
    type = 100;
    // The content is itself JSON held in a string, one level deeper than the other attachments.
    // ParseAll stops at the attachment and leaves it as a string.
    attach =
        R"({"type":7,"data":{"showStrategy":17,"content":"{\"text\":\"请订正第3题\",\"type\":2}"}})";
  }
  *kind_out = type == 5     ? kBubbleSystem
              : type == 100 ? (slot < 19 ? kBubbleCallout : kBubbleErrorBook)
                            : type;
  return head + "\"msg_type\":" + std::to_string(type) + ",\"msg_attach\":" + Quoted(attach) + "}";
}

// The two vectors run in parallel: kinds[i] is the bubble kind expected from messages[i].
struct Batch {
  std::vector<std::string> messages;
  std::vector<int> kinds;
};

Batch MakeBatch() {
  Batch batch;
  for (int i = 0; i < kMessages; ++i) {
    int kind = 0;
    batch.messages.push_back(MakeMessage(i, &kind));
    batch.kinds.push_back(kind);
  }
  return batch;
}

// Every message gives the record of its kind, for the right message, and every
// text keeps its emoji pictures and escapes its markup.
bool CheckOnce(const Batch& batch) {
  ChatBubbleExternalParse parse;
  for (int i = 0; i < kMessages; ++i) {
    nim::IMMessage message;
    nim::ParseMessage(batch.messages[i], &message);
    const std::unique_ptr<BaseBubbleInfo> bubble(parse.MessageToBubble(message, kSessionTypeP2P));
    // The null test must come first, since the other two dereference the bubble. The id "c" + i
    // ties the record to its own message.
    if (bubble == nullptr || bubble->GetKind() != batch.kinds[i] ||
        bubble->GetMessageId() != "c" + std::to_string(i)) {
      std::fprintf(stderr, "message %d gave no record of kind %d\n", i, batch.kinds[i]);
      return false;
    }
    // The cast gives null for bubbles of other classes, which get only the kind and id checks
    // above.
    if (const auto* text = dynamic_cast<const RichTextBubbleInfo*>(bubble.get())) {
      if (text->GetEmojiCount() != 2 ||
          text->GetDisplayHtml().find("&lt;b&gt;a&amp;b&lt;/b&gt;<br/>") == std::string::npos) {
        std::fprintf(stderr, "message %d: text bubble is wrong\n", i);
        return false;
      }
    }
  }
  return true;
}

double ConvertAll(const Batch& batch) {
  const auto start = std::chrono::steady_clock::now();
  // Built inside the timed span, as the reader is in ParseAll, so both sides pay for their setup.
  ChatBubbleExternalParse parse;
  size_t made = 0;
  for (const std::string& text : batch.messages) {
    nim::IMMessage message;
    nim::ParseMessage(text, &message);
    std::unique_ptr<BaseBubbleInfo> bubble(parse.MessageToBubble(message, kSessionTypeP2P));
    // Adds 1 per bubble made. The total is compared after the clock stops, and one missing bubble
    // aborts the run rather than giving a time for less work.
    made += bubble != nullptr;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (made != batch.messages.size()) {
    std::abort();
  }
  return seconds;
}

// The floor: jsoncpp reads each message and, where there is one, its attachment.
double ParseAll(const Batch& batch) {
  const auto start = std::chrono::steady_clock::now();
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  size_t read = 0;
  for (const std::string& text : batch.messages) {
    Json::Value message;
    std::string errors;
    read += reader->parse(text.data(), text.data() + text.size(), &message, &errors);
    // On a text this lookup yields a null value, so isString() is false and the second parse is
    // skipped.
    const Json::Value& attach = message["msg_attach"];
    if (attach.isString()) {
      const std::string inner = attach.asString();
      Json::Value value;
      reader->parse(inner.data(), inner.data() + inner.size(), &value, &errors);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (read != batch.messages.size()) {
    std::abort();
  }
  return seconds;
}

void LoadEmojiTable(const QTemporaryDir& scratch) {
  QByteArray xml = "<emoji><list>";
  for (int i = 0; i < kEmojiKinds; ++i) {
    xml += "<e ID=\"" + QByteArray::number(i) + "\" Tag=\"[e" + QByteArray::number(i) +
           "]\" File=\"e" + QByteArray::number(i) + ".png\"/>";
  }
  xml += "</list></emoji>";
  const QString path = QDir(scratch.path()).filePath(QStringLiteral("emoji.xml"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(xml);
  }
  // Closing flushes the buffered XML to disk; LoadFile opens the same path by name and would
  // otherwise risk reading an incomplete file.
  file.close();
  EmojiTable::GetInstance()->LoadFile(path);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = Option(argc, argv, "--repeats", 11);
  // Qt picks its platform plugin while QGuiApplication is constructed, so this must come before
  // it. A value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Declared before app, so it is destroyed after it; the directory and its contents are removed
  // only then.
  QTemporaryDir scratch;
  qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
  QGuiApplication app(argc, argv);
  LoadEmojiTable(scratch);
  // Logs in as kMe, the account MakeMessage uses as sender of every third message.
  ImUserContext::GetInstance()->Init(kMe, "bench");

  // Built once, outside the timings; both loops read the same strings in every round.
  const Batch batch = MakeBatch();
  if (!CheckOnce(batch)) {
    return 1;
  }
  std::vector<double> ours;
  std::vector<double> floor;
  std::vector<double> ratios;
  for (int round = 0; round < repeats; ++round) {
    // Alternate which goes first, so neither always runs on a warmer cache.
    if (round % 2 == 0) {
      ours.push_back(ConvertAll(batch));
      floor.push_back(ParseAll(batch));
    } else {
      floor.push_back(ParseAll(batch));
      ours.push_back(ConvertAll(batch));
    }
    // Both back() values come from this round, whichever loop went first.
    ratios.push_back(ours.back() / floor.back());
  }
  std::printf("%d mixed IM messages, %d rounds\n", kMessages, repeats);
  PrintSpread("bubble records", SpreadOf(ours), "s");
  PrintSpread("jsoncpp alone (floor)", SpreadOf(floor), "s");
  PrintSpread("ratio per round", SpreadOf(ratios), "x");
  // This can differ from the median of the per-round ratios: times 2, 3, 10 against 1, 2, 4 give 3
  // / 2 = 1.5 here, while the ratios 2, 1.5, 2.5 have median 2.
  std::printf("ratio of the medians: %.2fx (goal: at most 2x)\n",
              SpreadOf(ours).median / SpreadOf(floor).median);
  return 0;
}
