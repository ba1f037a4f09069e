/*
 * Turns chat-room and system-message events from the IM managers into Qt signals. The constructor
 * registers the observers and keeps their removers, which the destructor runs. Text messages are
 * passed on as they come, custom ones only when their attachment describes a meeting; room
 * messages and system messages share that test. Event details that a signal has no parameter for,
 * such as the room id of a message, are dropped here.
 */
#include "im/service/callback/chatroom_ui_callback.h"

#include <QMetaType>

#include <json/value.h>

#include "foundation/json_parse.h"
#include "im/service/manager/chatroom_manager.h"
#include "im/service/manager/team_manager.h"

namespace {

constexpr int kMsgText = 0;
constexpr int kMsgCustom = 100;
constexpr int kMeetingType = 10;

// "type" as an integer: a number, or a text holding one.
bool ReadType(const Json::Value& value, int* type) {
  if (value.isInt()) {
    *type = value.asInt();
    return true;
  }
  if (!value.isString()) {
    return false;
  }
  const std::string text = value.asString();
  size_t used = 0;
  try {
    *type = std::stoi(text, &used);
  } catch (const std::exception&) {
    // stoi throws for a text that doesn't start with a number and for one outside int's range;
    // both count as no type.
    return false;
  }
  // The number must reach to the end of the text: "10" is accepted, while "10a" stops after two
  // characters and is refused, although *type has been written by then.
  return used == text.size();
}

}  // namespace

UIChatroomCallback::UIChatroomCallback() {
  // Needed for these argument types to travel through queued connections to a receiver on another
  // thread.
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<int64_t>("int64_t");
  nim_comp::ChatroomManager* rooms = nim_comp::ChatroomManager::GetInstance();
  removers_.push_back(rooms->RegReceiveMsgCb(
      ToWeakCallback([this](int64_t room_id, const nim_chatroom::ChatRoomMessage& msg) {
        OnReceiveMsg(room_id, msg);
      })));
  removers_.push_back(rooms->RegSendMsgAckCb(
      ToWeakCallback([](int64_t, int, const nim_chatroom::ChatRoomMessage&) {})));
  removers_.push_back(rooms->RegEnterCb(ToWeakCallback(
      [this](int64_t room_id, int step, int error_code, const nim_chatroom::ChatRoomInfo& info,
             const nim_chatroom::ChatRoomMemberInfo&) {
        emit SignalEnterRoom(error_code, step, room_id, info.creator_id_);
      })));
  removers_.push_back(
      rooms->RegExitCb(ToWeakCallback([this](int64_t room_id, int, int exit_reason) {
        emit SignalExitRoom(room_id, exit_reason);
      })));
  removers_.push_back(rooms->RegReceiveNotificationCb(ToWeakCallback(
      [this](int64_t room_id, const nim_chatroom::ChatRoomNotification& notification) {
        OnNotification(room_id, notification);
      })));
  removers_.push_back(rooms->RegLinkConditionCb(ToWeakCallback(
      [this](int64_t room_id, int condition) { emit SignalLinkCondition(room_id, condition); })));
  removers_.push_back(nim_comp::TeamManager::GetInstance()->RegReceiveSysMsgCb(
      ToWeakCallback([this](const nim::SysMessage& msg) { OnSysMsg(msg); })));
}

UIChatroomCallback::~UIChatroomCallback() {
  // Without this the managers would keep observers for an object that no longer exists.
  for (const ObserverRemover& remover : removers_) {
    remover();
  }
}

bool UIChatroomCallback::IsMeetingAttachment(const std::string& attach) {
  Json::Value values;
  int type = 0;
  // The order matters: a value may be looked up by key only once it is known to be an object.
  // {"type":"10","data":{}} passes, {"type":"10","data":[]} does not.
  return ParseJson(attach, &values) && values.isObject() && ReadType(values["type"], &type) &&
         type == kMeetingType && values["data"].isObject();
}

void UIChatroomCallback::OnReceiveMsg(int64_t, const nim_chatroom::ChatRoomMessage& msg) {
  // Messages of other types, and custom ones that aren't meetings, end here without a signal.
  if (msg.msg_type_ == kMsgText) {
    emit SignalReceiveMsgTypeText(msg.msg_attach_, msg.from_id_, msg.from_nick_);
  } else if (msg.msg_type_ == kMsgCustom && IsMeetingAttachment(msg.msg_attach_)) {
    emit SignalReceiveMsgTypeMeeting(msg.msg_attach_, msg.from_id_);
  }
}

void UIChatroomCallback::OnNotification(int64_t,
                                        const nim_chatroom::ChatRoomNotification& notification) {
  // The two lists are walked in step; a shorter nick list ends the pairs.
  auto nick = notification.target_nick_.begin();
  for (auto id = notification.target_ids_.begin();
       id != notification.target_ids_.end() && nick != notification.target_nick_.end();
       ++id, ++nick) {
    // One signal goes out per pair: ids a, b, c with nicks x, y give two, and c is left out.
    emit SignalReceiveMsgTypeNotification(notification.id_, *id, *nick);
  }
}

void UIChatroomCallback::OnSysMsg(const nim::SysMessage& msg) {
  // Emits the same signal as a meeting message in a room, so receivers handle both ways in alike.
  if (msg.msg_type == kMsgCustom && IsMeetingAttachment(msg.attach)) {
    emit SignalReceiveMsgTypeMeeting(msg.attach, msg.from_account);
  }
}
