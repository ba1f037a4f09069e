/*
 * Passes each friend operation to its Api function and emits the reply's code and message, with
 * the list or count where there is one, as a signal. The reply to an add request also returns to
 * the manager itself, through a connection made in the constructor, and opens the pop-up. The
 * callbacks capture this, so each is wrapped by ToWeakCallback before it is handed over.
 */
#include "my_student/friend_manager.h"

#include "foundation/literal_text.h"
#include "my_student/api/api_friend.h"
#include "ui_kit/confirmation_pop_up_form.h"

// A queued connection has to copy the signal's arguments and finds their types by the names in its
// signature, so these are registered before a signal can be emitted.
FriendManager::FriendManager() {
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<NewFriendsInfo>("NewFriendsInfo");
  qRegisterMetaType<NewFriendsInfoVec>("NewFriendsInfoVec");
  connect(this, &FriendManager::SignalAddFriend, this, &FriendManager::SlotAddFriend);
}

// A QObject belongs to the thread that constructs it, so the first call decides where the
// manager's slot runs.
FriendManager* FriendManager::GetInstance() {
  static FriendManager manager;
  return &manager;
}

void FriendManager::AddFriend(std::string peer_id, std::u16string greeting) {
  ApiAddFriend(peer_id, greeting, ToWeakCallback([this](int code, const std::u16string& msg) {
                 emit SignalAddFriend(code, msg);
               }));
}

void FriendManager::GetApplyList(int page, int page_size) {
  ApiGetFriendApplyList(
      page, page_size,
      ToWeakCallback([this](int code, const std::u16string& msg, const NewFriendsInfoVec& list) {
        emit SignalGetFriendsListEnd(code, msg, list);
      }));
}

void FriendManager::AcceptApply(std::string user_id) {
  ApiAcceptFriendApply(user_id, ToWeakCallback([this](int code, const std::u16string& msg) {
                         emit SignalAcceptApplyEnd(code, msg);
                       }));
}

void FriendManager::RejectApply(std::string user_id) {
  ApiRejectFriendApply(user_id, ToWeakCallback([this](int code, const std::u16string& msg) {
                         emit SignalRejectApplyEnd(code, msg);
                       }));
}

void FriendManager::GetUnreadCount() {
  ApiGetFriendApplyCount(ToWeakCallback([this](int code, const std::u16string& msg, int count) {
    emit SignalGetUnreadEnd(code, msg, count);
  }));
}

// Code 0 shows the fixed text and ignores msg; any other code puts the reply's own message in the
// headline.
void FriendManager::SlotAddFriend(int code, std::u16string msg) {
  auto* pop_up = new ConfirmationPopUpForm(ConfirmationPopUpForm::kDefaultWidth,
                                           ConfirmationPopUpForm::kDefaultHeight, nullptr);
  pop_up->ShowTextPage();
  pop_up->SetHeadline(code != 0 ? msg : GetLiteralTextW("friend_request_sent"));
  pop_up->SetTitle(GetLiteralTextW("add_friend"));
  pop_up->HideContent();
  pop_up->HideLeftButton();
  pop_up->SetRightButtonText(GetLiteralTextW("confirm"));
  pop_up->show();
}
