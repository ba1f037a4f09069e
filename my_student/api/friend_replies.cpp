/*
 * Reads the replies of the friend requests into application records and a pending count. Neither
 * reader checks the reply's code, so the caller has to judge success by the code it passes on.
 */
#include "my_student/api/friend_replies.h"

#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace FriendReplies {

namespace {

using namespace ReplyMembers;

NewFriendsInfo ReadApplication(const Json::Value& row) {
  NewFriendsInfo info;
  info.accid = TextOf(row, "accid");
  info.userId = TextOf(row, "userId");
  info.name = WideOf(row, "name");
  info.portraitUrl = TextOf(row, "portraitUrl");
  info.province = WideOf(row, "province");
  info.grade = WideOf(row, "grade");
  info.remark = WideOf(row, "remark");
  info.status = TextOf(row, "status");
  info.gmtModify = Int64Of(row, "gmtModify");
  return info;
}

}  // namespace

NewFriendsInfoVec ReadFriendApplyList(const ApiResult& result) {
  NewFriendsInfoVec list;
  const Json::Value data = result.GetData();
  // Null data, as in a reply without any, ends here with an empty list.
  if (!data.isArray()) {
    return list;
  }
  for (const Json::Value& row : data) {
    if (list.size() >= kMaxApplications) {
      break;
    }
    // A row that is no object reads as an empty application, keeping the order.
    list.push_back(ReadApplication(row));
  }
  return list;
}

int ReadFriendApplyCount(const ApiResult& result) {
  const int count = Int32Of(result.GetData(), "stuApplying");
  // A count of -3 reads as 0, so callers may show or compare it without a sign check.
  return count > 0 ? count : 0;
}

}  // namespace FriendReplies
