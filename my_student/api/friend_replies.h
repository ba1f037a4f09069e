#pragma once

#include "foundation/records/new_friends_info.h"

class ApiResult;

// Readers of the friend replies. They read the data whatever the code: a
// member that is missing, null or of another type reads as empty or 0.
namespace FriendReplies {

// A page never holds more applications than this; the rest are dropped.
constexpr size_t kMaxApplications = 1000;

NewFriendsInfoVec ReadFriendApplyList(const ApiResult& result);
// The pending count; never negative.
int ReadFriendApplyCount(const ApiResult& result);

}  // namespace FriendReplies
