/*
 * Checks that the small copy a message list keeps of a bubble record can be expanded into an equal
 * record, and that the address book behind those copies shares and drops entries properly. Cases
 * builds sample records, Fields turns a record into one line of text, and equal lines mean that
 * nothing was lost. A copy is made from a record and an address book, and it is expanded with the
 * message id and time supplied by the caller. The last test works on the book alone, through the
 * holds that keep its entries alive.
 */
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "im/model/bubble_record_kinds.h"
#include "im/model/im_message_types.h"
#include "im/ui/list/bubble_address_book.h"
#include "im/ui/list/compact_bubble_record.h"

namespace {

// A char stream cannot print UTF-16 strings, so they pass through QString.
std::string Utf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// Every field of the record, its class's own ones too, as one line.
std::string Fields(const BaseBubbleInfo& record) {
  std::ostringstream out;
  // The class name comes first, so a record that returns as another class fails even if its fields
  // agree. typeid names the object's real class only while BaseBubbleInfo has a virtual function.
  out << typeid(record).name() << " nick=" << record.sender_nickname
      << " from=" << record.sender_accid << " to=" << record.receiver_accid
      << " session=" << record.session_id << " kind=" << record.kind
      << " time=" << record.message_time << " summary=" << Utf8(record.summary)
      << " id=" << record.message_id << " type=" << record.session_type
      << " direction=" << record.direction << " state=" << record.send_state
      << " live=" << record.live;
  // The branch for the record's real class is chosen at compile time and adds that class's own
  // fields. A class without a branch adds nothing, so a new kind of record needs one here, or the
  // loss of its fields goes unnoticed.
  VisitBubbleRecord(record, [&out](const auto& info) {
    using Info = std::decay_t<decltype(info)>;
    if constexpr (std::is_same_v<Info, RichTextBubbleInfo>) {
      out << " text=" << info.GetText() << " width=" << info.GetWidth()
          << " max=" << info.GetMaxWidth() << " emoji=" << info.GetEmojiCount()
          << " html=" << info.GetDisplayHtml();
    } else if constexpr (std::is_same_v<Info, CalloutBubbleInfo>) {
      out << " text=" << Utf8(info.text);
    } else if constexpr (std::is_same_v<Info, SystemBubbleInfo>) {
      out << " text=" << Utf8(info.text) << " subject=" << info.subject_accid;
      // Accounts are written one by one in order, so a missing, added or swapped account changes
      // the line.
      for (const std::string& account : info.account_ids) {
        out << " account=" << account;
      }
    } else if constexpr (std::is_same_v<Info, ImageBubbleInfo>) {
      out << " url=" << info.url << " path=" << Utf8(info.local_path)
          << " size=" << info.display_width << "x" << info.display_height;
    } else if constexpr (std::is_same_v<Info, FileBubbleInfo>) {
      out << " url=" << info.url << " md5=" << info.md5 << " name=" << info.display_name
          << " ext=" << info.extension << " bytes=" << info.file_size;
    } else if constexpr (std::is_same_v<Info, ErrorBookBubbleInfo>) {
      out << " text=" << Utf8(info.text) << " type=" << info.content_type
          << " strategy=" << info.show_strategy;
    }
  });
  return out.str();
}

// Gives the shared fields recognisable values, so that one which falls back to its default shows
// up in the comparison. Kind and summary are left to the caller and to the record's class.
void FillBase(BaseBubbleInfo& record, int direction) {
  record.SetSenderNickname("小明");
  record.SetSenderAccid("stu200");
  record.SetReceiverAccid("t100s");
  record.SetSessionId("stu200");
  record.SetSessionType(1);
  record.SetDirection(direction);
  record.SetSendState(kBubbleSendFailed);
  record.SetLive(true);
  record.SetMessageId("a-client-message-id-longer-than-a-short-string");
  record.SetMessageTime(1700000000123LL);
}

// A null summary means that the text itself is used as the summary. An empty one is a different
// case and is stored as empty, which is why the argument is a pointer.
std::unique_ptr<BaseBubbleInfo> Text(const std::string& text, const std::u16string* summary,
                                     int max_width) {
  auto record = std::make_unique<RichTextBubbleInfo>();
  FillBase(*record, kBubbleOwn);
  record->SetText(text);
  record->SetMaxWidth(max_width);
  record->SetSummary(summary != nullptr ? *summary : ImTextToWide(text));
  return record;
}

struct Case {
  const char* name;
  // A function rather than a finished record, because the test needs a record of its own that it
  // can destroy halfway.
  std::function<std::unique_ptr<BaseBubbleInfo>()> make;
};

// These live as long as the program, so the lambdas in Cases can use them without capturing
// anything, even after Cases has returned.
const std::u16string kOtherSummary = u"另一段摘要";
const std::u16string kNoSummary;

// The text records carry a summary equal to the text, one unlike it, and an empty one; all three
// must come back as they were and not be mistaken for one another.
std::vector<Case> Cases() {
  return {
      {"text, summary its text",
       [] { return Text("第3题[微笑]怎么做？\n再讲一遍", nullptr, 260); }},
      {"text, other summary", [] { return Text("hello", &kOtherSummary, 120); }},
      {"text, no summary", [] { return Text("hello there", &kNoSummary, 260); }},
      {"call record",
       [] {
         auto record = std::make_unique<CalloutBubbleInfo>();
         FillBase(*record, kBubbleReceived);
         record->SetText(u"通话时长 00:03:12");
         record->SetSummary(u"[呼叫信息]");
         return std::unique_ptr<BaseBubbleInfo>(std::move(record));
       }},
      {"system line",
       [] {
         auto record = std::make_unique<SystemBubbleInfo>();
         FillBase(*record, kBubbleCentred);
         record->SetText(u"加入了群聊");
         record->SetAccounts({"stu1", "stu2"});
         record->subject_accid = "stu3";
         return std::unique_ptr<BaseBubbleInfo>(std::move(record));
       }},
      {"picture",
       [] {
         auto record = std::make_unique<ImageBubbleInfo>();
         FillBase(*record, kBubbleReceived);
         record->SetUrl("https://nos.example/p.jpg");
         record->SetLocalPath(u"/tmp/p.jpg");
         record->SetDisplaySize(520, 300);
         record->SetSummary(u"[图片]");
         return std::unique_ptr<BaseBubbleInfo>(std::move(record));
       }},
      {"file",
       [] {
         auto record = std::make_unique<FileBubbleInfo>();
         FillBase(*record, kBubbleOwn);
         record->SetUrl("https://nos.example/f.pdf");
         record->SetMd5("abc");
         record->SetDisplayName("讲义.pdf");
         record->SetExtension("pdf");
         record->SetFileSize(4096);
         return std::unique_ptr<BaseBubbleInfo>(std::move(record));
       }},
      {"error-book reminder",
       [] {
         auto record = std::make_unique<ErrorBookBubbleInfo>();
         FillBase(*record, kBubbleCentred);
         record->SetText(u"错题提醒");
         record->content_type = 3;
         record->show_strategy = 17;
         return std::unique_ptr<BaseBubbleInfo>(std::move(record));
       }},
      {"a kind without a class",
       [] {
         // A plain base record with a kind number that has no class of its own. It must come back
         // as a base record with 77 still in it.
         auto record = std::make_unique<BaseBubbleInfo>();
         FillBase(*record, kBubbleReceived);
         record->SetKind(77);
         return record;
       }},
  };
}

// The list's copy gives back the record it was made from, every field of its
// class, after the record is gone: the contents made from it see what the list
// was given.
TEST(CompactBubbleRecordTest, GivesBackEveryFieldOfEveryKindAfterTheRecordIsGone) {
  // One book serves all the cases and outlives every copy made with it.
  BubbleAddressBook addresses;
  for (const Case& c : Cases()) {
    std::unique_ptr<BaseBubbleInfo> original = c.make();
    // The fields, id and time are taken out now because the record is destroyed before the
    // comparison. Id and time are needed again since Expand asks its caller for them.
    const std::string expected = Fields(*original);
    const std::string id = original->GetMessageId();
    const int64_t time = original->GetMessageTime();
    const CompactBubbleRecord copy(*original, addresses);
    // Destroying the record first exposes a copy that still points into it.
    original.reset();
    // Copying must carry the contents along, so the second copy is held to the same result as the
    // first.
    const CompactBubbleRecord copy_of_copy = copy;
    for (const CompactBubbleRecord* kept : {&copy, &copy_of_copy}) {
      const std::unique_ptr<BaseBubbleInfo> again = kept->Expand(id, time);
      ASSERT_NE(again, nullptr) << c.name;
      EXPECT_EQ(Fields(*again), expected) << c.name;
    }
  }
}

TEST(CompactBubbleRecordTest, TakesTheLinesIdTimeAndLaterSendState) {
  BubbleAddressBook addresses;
  const std::unique_ptr<BaseBubbleInfo> original = Text("hi", nullptr, 260);
  CompactBubbleRecord copy(*original, addresses);
  copy.SetSendState(kBubbleSent);
  // The arguments win over the record's own id and time, and the state set after copying replaces
  // the failed state the record was made with.
  const std::unique_ptr<BaseBubbleInfo> again = copy.Expand("server-id", 42);
  EXPECT_EQ(again->message_id, "server-id");
  EXPECT_EQ(again->message_time, 42);
  EXPECT_EQ(again->send_state, kBubbleSent);
  // Kind and direction can be read from the copy without expanding it.
  EXPECT_EQ(copy.GetKind(), kBubbleText);
  EXPECT_EQ(copy.GetDirection(), kBubbleOwn);
}

TEST(CompactBubbleRecordTest, AnEmptyCopyIsNoMessage) {
  // A default-made copy stands for no message. It expands to null even when given an id, so
  // callers must check the result before using it.
  const CompactBubbleRecord none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.Expand("id", 1), nullptr);
}

// Messages of one conversation share their address; an address no line holds any
// more goes as the book grows, so that a list that keeps only its newest lines
// keeps no address of the senders of its dropped ones.
TEST(BubbleAddressBookTest, SharesAnAddressAndLetsUnheldOnesGo) {
  BubbleAddressBook addresses;
  BaseBubbleInfo record;
  FillBase(record, kBubbleReceived);
  const BubbleAddressBook::Hold first = addresses.Take(record);
  const BubbleAddressBook::Hold second = addresses.Take(record);
  // Equal addresses lead to the very same entry, not merely to equal ones, so the size stays at 1.
  EXPECT_EQ(&*first, &*second);
  EXPECT_EQ(addresses.Size(), 1u);
  // Each nickname makes a new address, and its hold ends with the loop pass. After 10000 passes
  // nothing holds those entries any more, while the two earlier holds still keep the first.
  for (int sender = 0; sender < 10000; ++sender) {
    record.SetSenderNickname("nickname " + std::to_string(sender));
    const BubbleAddressBook::Hold passing = addresses.Take(record);
    EXPECT_EQ(passing->sender_nickname, record.sender_nickname);
  }
  // Unheld entries go in batches as the book grows, not the moment they are released, so the test
  // sets an upper bound instead of an exact size.
  EXPECT_LE(addresses.Size(), 200u);
  EXPECT_EQ(first->sender_nickname, "小明") << "a held address stays";
  BaseBubbleInfo applied;
  // Writes the shared address fields into an otherwise blank record.
  BubbleAddressBook::Apply(*second, &applied);
  EXPECT_EQ(applied.session_type, 1);
  EXPECT_EQ(applied.receiver_accid, "t100s");
}

}  // namespace
