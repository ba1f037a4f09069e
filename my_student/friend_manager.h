#pragma once

#include <QObject>
#include <string>

#include "foundation/records/new_friends_info.h"
#include "platform/nbase/weak_callback.h"

// The one service behind every friend feature: each operation sends its
// request and hands the reply on as its signal, queued to the receivers on
// the GUI thread. After a friend request it tells the outcome in a pop-up.
// Keeps no data; created on first use on the GUI thread.
class FriendManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static FriendManager* GetInstance();

  void AddFriend(std::string peer_id, std::u16string greeting);
  void GetApplyList(int page, int page_size);
  void AcceptApply(std::string user_id);
  void RejectApply(std::string user_id);
  void GetUnreadCount();

signals:
  void SignalAddFriend(int code, std::u16string msg);
  void SignalGetFriendsListEnd(int code, std::u16string msg, const NewFriendsInfoVec& list);
  void SignalAcceptApplyEnd(int code, std::u16string msg);
  void SignalRejectApplyEnd(int code, std::u16string msg);
  void SignalGetUnreadEnd(int code, std::u16string msg, int count);

private slots:
  void SlotAddFriend(int code, std::u16string msg);

private:
  FriendManager();
};
