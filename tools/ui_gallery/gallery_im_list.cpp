/*
 * Feeds one fixed conversation of six records to two list forms, the one-to-one list and the chat
 * room list, and registers a page for each. Conversation returns the records as owning pointers,
 * and Filled lends them to the list as a batch of raw pointers. Numbers and times rise together,
 * so the batch runs from oldest to newest.
 */
#include <memory>
#include <string>
#include <vector>

#include "gallery.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im/ui/list/chat_room_bubble_list_form.h"
#include "im/ui/list/p2p_bubble_list_form.h"

namespace {

constexpr int64_t kMorning = 1765677600000LL;  // 2025-12-14 02:00 UTC
constexpr int64_t kMinute = 60000;

template <typename Info>
std::unique_ptr<Info> Record(int number, int direction, int64_t time) {
  auto info = std::make_unique<Info>();
  // The number becomes the message id, so 4 gives "g4", and should differ between records. The
  // sender follows from the direction: own messages come from "t100s", and everything else, the
  // centred system line included, from "stu200".
  info->SetMessageId("g" + std::to_string(number));
  info->SetSessionId("stu200");
  info->SetSenderAccid(direction == kBubbleOwn ? "t100s" : "stu200");
  info->SetDirection(direction);
  info->SetMessageTime(time);
  return info;
}

std::unique_ptr<BaseBubbleInfo> Text(int number, int direction, int64_t time, const char* text) {
  auto info = Record<RichTextBubbleInfo>(number, direction, time);
  info->SetText(text);
  return info;
}

// A short lesson talk: texts both ways, a call record, a system line, and a gap
// of more than five minutes that gets its time label.
std::vector<std::unique_ptr<BaseBubbleInfo>> Conversation() {
  std::vector<std::unique_ptr<BaseBubbleInfo>> records;
  records.push_back(Text(1, kBubbleReceived, kMorning, "老师好，第三题我不太会"));
  records.push_back(Text(2, kBubbleOwn, kMorning + kMinute,
                         "先把方程两边同时乘以 6，去掉分母，再移项合并同类项。"));
  records.push_back(Text(3, kBubbleReceived, kMorning + 2 * kMinute, "明白了，谢谢老师！"));
  // Minute 9 after minute 2 makes the seven-minute gap; the records that follow are one minute
  // apart.
  auto call = Record<CalloutBubbleInfo>(4, kBubbleOwn, kMorning + 9 * kMinute);
  call->SetText(u"通话时长 00:12:45");
  // The move converts the pointer to the base type and leaves call null, so its text has to be set
  // before this line.
  records.push_back(std::move(call));
  auto system = Record<SystemBubbleInfo>(5, kBubbleCentred, kMorning + 10 * kMinute);
  system->SetText(u"对方已将你加为好友");
  records.push_back(std::move(system));
  records.push_back(Text(6, kBubbleReceived, kMorning + 11 * kMinute, "下节课见"));
  return records;
}

template <typename List>
QWidget* Filled(List* list) {
  // The records are destroyed when this function returns. The pointers in batch are therefore good
  // only for the AddBubbles call and must not be kept beyond it.
  const auto records = Conversation();
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  // Keeps a width the list already has and falls back to 480 when it is zero. Sizing comes before
  // AddBubbles so that the bubbles arrive in a list of settled width.
  list->resize(list->width() > 0 ? list->width() : 480, 560);
  list->AddBubbles(batch);
  return list;
}

QWidget* MakeOneToOneList() {
  auto* list = new P2PBubbleListForm("stu200", 520, 560);
  // Set before Filled, so the services are in place when the first bubbles are added.
  list->SetServices(BubbleListServices());
  return Filled(list);
}

QWidget* MakeChatRoomList() { return Filled(new ChatRoomBubbleListForm); }

// The && means the chat room page is registered only if the first registration returns true.
const bool kRegistered = RegisterGalleryPage("im_bubble_list_p2p", &MakeOneToOneList) &&
                         RegisterGalleryPage("im_bubble_list_chat_room", &MakeChatRoomList);

}  // namespace
