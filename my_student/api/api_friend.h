#pragma once

#include <functional>
#include <string>

#include "foundation/records/new_friends_info.h"

// The friend requests. Each returns at once; its callback runs once on the
// UI-helper thread with the result code (0 success, -1 no reply), the message
// and what the reply's data held, whatever the code.
using FriendPlainCallback = std::function<void(int code, const std::u16string& msg)>;
using FriendListCallback =
    std::function<void(int code, const std::u16string& msg, const NewFriendsInfoVec& list)>;
using FriendCountCallback = std::function<void(int code, const std::u16string& msg, int count)>;

// peer_id: the student's user id; the greeting travels as UTF-8.
void ApiAddFriend(const std::string& peer_id, const std::u16string& greeting,
                  FriendPlainCallback callback);
// user_id: NewFriendsInfo::userId of the application, as the applicant sent it.
void ApiAcceptFriendApply(const std::string& user_id, FriendPlainCallback callback);
void ApiRejectFriendApply(const std::string& user_id, FriendPlainCallback callback);
// page counts from 1.
void ApiGetFriendApplyList(int page, int page_size, FriendListCallback callback);
void ApiGetFriendApplyCount(FriendCountCallback callback);
