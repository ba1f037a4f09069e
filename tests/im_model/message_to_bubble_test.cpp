#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "im/model/audio_bubble_info.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/error_book_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "im/model/im_message_types.h"
#include "im/model/image_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im_model_set_up.h"
#include "platform/nim/nim_msg_def.h"

namespace {

std::unique_ptr<BaseBubbleInfo> Convert(const std::string& json,
                                        SessionType type = kSessionTypeP2P) {
  nim::IMMessage message;
  nim::ParseMessage(json, &message);
  return std::unique_ptr<BaseBubbleInfo>(ChatBubbleExternalParse().MessageToBubble(message, type));
}

// A message of the type from `from` to `to` with an attachment (a JSON text).
std::string Message(int type, const std::string& from, const std::string& to,
                    const std::string& attach, const std::string& extra = "") {
  QString attach_text = QString::fromStdString(attach);
  attach_text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  attach_text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return "{\"msg_type\":" + std::to_string(type) + ",\"from_id\":\"" + from + "\",\"to_accid\":\"" +
         to + "\",\"talk_id\":\"" + (from == kMe ? to : from) + "\",\"msg_attach\":\"" +
         attach_text.toStdString() + "\"" + extra + "}";
}

std::u16string Tr(const char* key) { return QObject::tr(key).toStdU16String(); }

struct KindCase {
  const char* name;
  std::string json;
  int kind;  // -1: no record
  int direction;
  std::u16string summary;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class MessageKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(MessageKindTest, GivesItsRecordOrNone) {
  const KindCase& c = GetParam();
  const std::unique_ptr<BaseBubbleInfo> bubble = Convert(c.json);
  if (c.kind < 0) {
    EXPECT_EQ(bubble, nullptr);
    return;
  }
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetKind(), c.kind);
  EXPECT_EQ(bubble->GetDirection(), c.direction);
  EXPECT_EQ(bubble->summary, c.summary);
  EXPECT_FALSE(bubble->IsLive());
}

const std::string kCall = R"({"type":4,"data":{"flag":2}})";
const std::string kReminderBoth =
    R"({"type":7,"data":{"showStrategy":17,"content":"{\"text\":\"订正\",\"type\":3}"}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageKindTest,
    testing::Values(
        KindCase{"OwnText", R"({"msg_type":0,"from_id":"t100s","msg_body":"你好[x]"})", 0, 1,
                 u"你好[x]"},
        KindCase{"PeerPicture", Message(1, kPeer, kMe, R"({"url":"http://p/a.png"})"), 1, 0,
                 u"[图片]"},
        KindCase{"OwnVoice", Message(2, kMe, kPeer, R"({"dur":10})"), 2, 1, u"[语音]"},
        KindCase{"PeerNotification", Message(5, kPeer, "team1", R"({"id":3})"), 5, 2,
                 u"[系统消息]"},
        KindCase{"OwnNotification", Message(5, kMe, "team1", "{}"), 5, 2, u"[系统消息]"},
        KindCase{"PeerFile", Message(6, kPeer, kMe, "{}"), 6, 0, u"[文件]"},
        KindCase{"OwnCallRecord", Message(100, kMe, kPeer, kCall), 100, 1, u"[呼叫信息]"},
        KindCase{"PeerCallRecord", Message(100, kPeer, kMe, kCall), 100, 0, u"[呼叫信息]"},
        KindCase{"Reminder", Message(100, kPeer, kMe, kReminderBoth), 101, 2, u"错题消息提醒"},
        KindCase{"Video", Message(3, kPeer, kMe, "{}"), -1, 0, u""},
        KindCase{"Tip", Message(10, kPeer, kMe, "{}"), -1, 0, u""},
        KindCase{"OtherCustom", Message(100, kPeer, kMe, R"({"type":1,"data":{}})"), -1, 0, u""},
        KindCase{"CustomNotJson", Message(100, kPeer, kMe, "{nope"), -1, 0, u""},
        KindCase{"CallWithoutData", Message(100, kPeer, kMe, R"({"type":4})"), -1, 0, u""},
        KindCase{"NotAnObject", "[1,2,3]", 0, 0, u""}, KindCase{"Garbage", "\x01\xff{", 0, 0, u""}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(MessageToBubbleTest, FillsTheCommonFields) {
  const std::unique_ptr<BaseBubbleInfo> bubble = Convert(
      R"({"msg_type":0,"from_id":"stu200","to_accid":"team7","talk_id":"team7","from_nick":"小明",
          "time":1700000000123,"client_msg_id":"c-1","msg_body":"hi","log_status":6})",
      kSessionTypeTeam);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetSenderAccid(), "stu200");
  EXPECT_EQ(bubble->receiver_accid, "team7");
  EXPECT_EQ(bubble->GetSessionId(), "team7");
  EXPECT_EQ(bubble->sender_nickname, "小明");
  EXPECT_EQ(bubble->GetMessageTime(), 1700000000123);
  EXPECT_EQ(bubble->GetMessageId(), "c-1");
  EXPECT_EQ(bubble->session_type, kSessionTypeTeam);
  EXPECT_EQ(bubble->send_state, kBubbleSent);
}

TEST(MessageToBubbleTest, SendStateFollowsTheLogStatus) {
  const std::pair<int, int> cases[] = {{5, kBubbleSendFailed},
                                       {4, kBubbleSending},
                                       {6, kBubbleSent},
                                       {0, kBubbleSent},
                                       {-3, kBubbleSent}};
  for (const auto& [status, state] : cases) {
    const auto bubble = Convert(R"({"msg_type":0,"log_status":)" + std::to_string(status) + "}");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->send_state, state) << status;
  }
}

TEST(MessageToBubbleTest, TimesAreKeptAsGiven) {
  for (const char* time : {"0", "-1", "9223372036854775807", "253402300800000"}) {
    const auto bubble = Convert(std::string(R"({"msg_type":0,"time":)") + time + "}");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(std::to_string(bubble->GetMessageTime()), time);
  }
}

TEST(MessageToBubbleTest, MediaAttachmentsFillTheirRecords) {
  auto picture = Convert(Message(1, kPeer, kMe, R"({"url":"http://p/a.png","w":520,"h":300})",
                                 R"(,"local_res_path":"/tmp/图.png")"));
  auto* image = dynamic_cast<ImageBubbleInfo*>(picture.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->url, "http://p/a.png");
  EXPECT_EQ(image->GetImagePath(), u"/tmp/图.png");
  EXPECT_EQ(image->display_width, 260);
  EXPECT_EQ(image->display_height, 150);

  auto voice = Convert(Message(2, kPeer, kMe, R"({"url":"http://v/a.aac","dur":1500})"));
  auto* audio = dynamic_cast<AudioBubbleInfo*>(voice.get());
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->url, "http://v/a.aac");
  EXPECT_EQ(audio->duration_ms, 1500);
  EXPECT_EQ(audio->duration_seconds, 2);

  auto document = Convert(Message(
      6, kPeer, kMe,
      R"({"url":"http://f/b","name":"讲义.pdf","ext":"pdf","size":5000000000,"md5":"abc"})"));
  auto* file = dynamic_cast<FileBubbleInfo*>(document.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->url, "http://f/b");
  EXPECT_EQ(file->display_name, "讲义.pdf");
  EXPECT_EQ(file->extension, "pdf");
  EXPECT_EQ(file->file_size, 5000000000);
  EXPECT_EQ(file->md5, "abc");
}

// Attachments that cannot be read still give the record, with nothing read from them.
TEST(MessageToBubbleTest, UnreadableMediaAttachmentsGiveEmptyRecords) {
  for (const std::string attach :
       {"", "[1]", "\"text\"", "{bad", R"({"url":5,"w":"wide","h":[],"dur":{},"size":"big"})",
        R"({"w":-20,"h":-1,"dur":-5})", R"({"dur":99999999999999})"}) {
    for (int type : {1, 2, 6}) {
      const auto bubble = Convert(Message(type, kPeer, kMe, attach));
      ASSERT_NE(bubble, nullptr) << type << " " << attach;
      EXPECT_EQ(bubble->GetKind(), type);
      if (auto* image = dynamic_cast<ImageBubbleInfo*>(bubble.get())) {
        EXPECT_TRUE(image->url.empty());
        EXPECT_GE(image->display_width, 0);
        EXPECT_GE(image->display_height, 0);
      } else if (auto* audio = dynamic_cast<AudioBubbleInfo*>(bubble.get())) {
        EXPECT_TRUE(audio->url.empty());
        EXPECT_LE(audio->duration_seconds, 2147484);
      } else if (auto* file = dynamic_cast<FileBubbleInfo*>(bubble.get())) {
        EXPECT_TRUE(file->url.empty());
        EXPECT_EQ(file->file_size, 0);
      }
    }
  }
}

struct CallCase {
  const char* data;
  bool mine;
  std::u16string text;
};

TEST(MessageToBubbleTest, CallRecordsNameWhatHappened) {
  const std::u16string talked = Tr("CHAT_FORM_SHOW_TEXT_5");
  const CallCase cases[] = {
      {R"({"flag":1,"timespan":3725})", true, talked + u"01:02:05"},
      {R"({"flag":1,"timespan":65})", false, talked + u"01:05"},
      {R"({"flag":1,"timespan":0})", true, talked + u"00:00"},
      {R"({"flag":1,"timespan":-40})", true, talked + u"00:00"},
      {R"({"flag":1})", true, talked + u"00:00"},
      {R"({"flag":2})", true, Tr("CHAT_FORM_SHOW_TEXT_6")},
      {R"({"flag":3})", true, Tr("CHAT_FORM_SHOW_TEXT_7")},
      {R"({"flag":3})", false, Tr("CHAT_FORM_SHOW_TEXT_8")},
      {R"({"flag":5})", true, Tr("CHAT_FORM_SHOW_TEXT_9")},
      {R"({"flag":5})", false, Tr("CHAT_FORM_SHOW_TEXT_4")},
      {R"({"flag":6})", true, Tr("CHAT_FORM_SHOW_TEXT_10")},
      {R"({"flag":6})", false, Tr("CHAT_FORM_SHOW_TEXT_4")},
      {R"({"flag":9})", true, Tr("CHAT_FORM_SHOW_TEXT_3")},
      {R"({"flag":9})", false, Tr("CHAT_FORM_SHOW_TEXT_4")},
      {R"({"flag":"1"})", true, Tr("CHAT_FORM_SHOW_TEXT_3")},
      {R"(7)", false, Tr("CHAT_FORM_SHOW_TEXT_4")},
  };
  for (const CallCase& c : cases) {
    const std::string attach = std::string(R"({"type":4,"data":)") + c.data + "}";
    const auto bubble = Convert(Message(100, c.mine ? kMe : kPeer, c.mine ? kPeer : kMe, attach));
    auto* call = dynamic_cast<CalloutBubbleInfo*>(bubble.get());
    ASSERT_NE(call, nullptr) << c.data;
    EXPECT_EQ(call->text, c.text) << c.data << (c.mine ? " mine" : " peer's");
  }
}

struct ReminderCase {
  int strategy;
  bool mine;
  bool shown;
};

TEST(MessageToBubbleTest, RemindersShowOnlyToWhomTheyAreFor) {
  const ReminderCase cases[] = {{1, true, true},   {1, false, false}, {16, true, false},
                                {16, false, true}, {17, true, true},  {17, false, true},
                                {0, true, false},  {2, false, false}};
  for (const ReminderCase& c : cases) {
    const std::string attach = R"({"type":7,"data":{"showStrategy":)" + std::to_string(c.strategy) +
                               R"(,"content":"{\"text\":\"请订正\",\"type\":2}"}})";
    const auto bubble = Convert(Message(100, c.mine ? kMe : kPeer, c.mine ? kPeer : kMe, attach));
    auto* reminder = dynamic_cast<ErrorBookBubbleInfo*>(bubble.get());
    ASSERT_EQ(reminder != nullptr, c.shown) << c.strategy << (c.mine ? " mine" : " peer's");
    if (reminder != nullptr) {
      EXPECT_EQ(reminder->text, u"请订正");
      EXPECT_EQ(reminder->content_type, 2);
      EXPECT_EQ(reminder->show_strategy, c.strategy);
    }
  }
}

TEST(MessageToBubbleTest, RemindersWithoutReadableTextShowNothing) {
  for (const char* content :
       {R"("content":"not json")", R"("content":"{\"type\":1}")", R"("content":"{\"text\":5}")",
        R"("content":"{\"text\":\"\"}")", R"("content":{"text":"an object"})", ""}) {
    const std::string attach = std::string(R"({"type":7,"data":{"showStrategy":17)") +
                               (*content ? "," : "") + content + "}}";
    EXPECT_EQ(Convert(Message(100, kPeer, kMe, attach)), nullptr) << content;
  }
  ChatBubbleExternalParse parse;
  const CustomAttachInfo info = parse.ParseCustomAttachment(
      kPeer, R"({"type":7,"data":{"showStrategy":16,"content":"{\"text\":\"t\"}"}})");
  EXPECT_EQ(info.kind, CustomAttachInfo::kErrorBook);
  EXPECT_EQ(info.content_type, -1);
}

struct NoticeCase {
  const char* attach;
  std::u16string text;
  std::vector<std::string> accounts;
};

TEST(MessageToBubbleTest, TeamNotificationsNameTheirAccounts) {
  const NoticeCase cases[] = {
      {R"({"id":0,"data":{"ids":["a","b"]}})", u"加入了群聊", {"a", "b"}},
      {R"({"id":1,"data":{"ids":["a"],"name_cards":[{"accid":"a","name":"甲"}]}})",
       u"被踢出了群聊",
       {"a"}},
      {R"({"id":1,"data":{"ids":["a"]}})", u"", {"a"}},
      {R"({"id":1,"data":{"ids":["a"],"name_cards":[{"accid":"z"}]}})", u"", {"a"}},
      {R"({"id":2,"data":{"id":"op"}})", u"退出群", {"op"}},
      {R"({"id":3,"data":{}})", u"群信息更新", {}},
      {R"({"id":4})", u"该群已被管理员解散~", {}},
      {R"({"id":5,"data":{"ids":["a"]}})", u"申请加入成功", {}},
      {R"({"id":10,"data":{"mute":0}})", u"被禁言", {}},
      {R"({"id":10,"data":{"mute":1,"ids":["a"]}})", u"被禁言", {}},
      {R"({"id":10})", u"被禁言", {}},
      {R"({"id":0,"data":{"ids":["a",7,null,"b"]}})", u"加入了群聊", {"a", "b"}},
      {R"({"id":0,"data":{"ids":"a"}})", u"加入了群聊", {}},
      {R"({"id":0,"data":[]})", u"加入了群聊", {}},
      {R"({"id":8,"data":{"ids":["a"]}})", u"", {"a"}},
      {R"(not json)", u"", {}},
      {R"([])", u"", {}},
  };
  for (const NoticeCase& c : cases) {
    const auto bubble = Convert(Message(5, kPeer, "team1", c.attach), kSessionTypeTeam);
    auto* system = dynamic_cast<SystemBubbleInfo*>(bubble.get());
    ASSERT_NE(system, nullptr) << c.attach;
    EXPECT_EQ(system->text, c.text) << c.attach;
    EXPECT_EQ(system->account_ids, c.accounts) << c.attach;
    EXPECT_EQ(system->GetDirection(), kBubbleCentred);
  }
}

TEST(MessageToBubbleTest, PeerTextNeverBecomesMarkup) {
  const auto bubble =
      Convert(R"({"msg_type":0,"from_id":"stu200","msg_body":"<img src=http://x/a.png>&lt;"})");
  auto* text = dynamic_cast<RichTextBubbleInfo*>(bubble.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayHtml().find("<img"), std::string::npos);
  EXPECT_NE(text->GetDisplayHtml().find("&lt;img src=http://x/a.png&gt;&amp;lt;"),
            std::string::npos);
  EXPECT_EQ(text->summary, u"<img src=http://x/a.png>&lt;");
}

TEST(MessageToBubbleTest, IllFormedUtf8KeepsTheReadablePart) {
  EXPECT_EQ(ImTextToWide("ab\xc3"
                         "cd"),
            u"ab\uFFFDcd");
  EXPECT_EQ(ImTextToWide(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

}  // namespace
