#pragma once
// (The file is not named ui_*.h: the build takes such names for generated forms.)

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_chatroom_def.h"
#include "platform/nim/nim_sysmsg_def.h"

// Turns chat-room events and custom system messages into Qt signals for the
// group-class window. Signals are emitted on the UI-helper thread, so slots of
// an object on the GUI thread run queued there. Only plain texts, custom class
// messages and notifications are passed on.
class UIChatroomCallback : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  UIChatroomCallback();
  ~UIChatroomCallback() override;

  // A custom class message: {"type": 10, "data": {...}}; "type" may be a number or a
  // text holding one.
  static bool IsMeetingAttachment(const std::string& attach);

signals:
  void SignalReceiveMsgTypeText(std::string text, std::string from_account, std::string from_nick);
  void SignalReceiveMsgTypeNotification(int id, std::string target_account,
                                        std::string target_nick);
  void SignalReceiveMsgTypeMeeting(std::string attach, std::string from_account);
  void SignalEnterRoom(int error_code, int step, int64_t room_id, std::string creator_id);
  void SignalExitRoom(int64_t room_id, int exit_reason);
  void SignalLinkCondition(int64_t room_id, int condition);

private:
  void OnReceiveMsg(int64_t room_id, const nim_chatroom::ChatRoomMessage& msg);
  void OnNotification(int64_t room_id, const nim_chatroom::ChatRoomNotification& notification);
  void OnSysMsg(const nim::SysMessage& msg);

  std::vector<ObserverRemover> removers_;
};
