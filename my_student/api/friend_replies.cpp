#include "my_student/api/friend_replies.h"

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace FriendReplies {

namespace {

using namespace ReplyMembers;

std::u16string FriendWideOf(const Json::Value& object, const char* name) {
  return UTF8ToUTF16(TextOf(object, name));
}

NewFriendsInfo ReadApplication(const Json::Value& row) {
  NewFriendsInfo info;
  info.accid = TextOf(row, "accid");
  info.userId = TextOf(row, "userId");
  info.name = FriendWideOf(row, "name");
  info.portraitUrl = TextOf(row, "portraitUrl");
  info.province = FriendWideOf(row, "province");
  info.grade = FriendWideOf(row, "grade");
  info.remark = FriendWideOf(row, "remark");
  info.status = TextOf(row, "status");
  info.gmtModify = Int64Of(row, "gmtModify");
  return info;
}

}  // namespace

NewFriendsInfoVec ReadFriendApplyList(const ApiResult& result) {
  NewFriendsInfoVec list;
  const Json::Value data = result.GetData();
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
  return count > 0 ? count : 0;
}

}  // namespace FriendReplies
