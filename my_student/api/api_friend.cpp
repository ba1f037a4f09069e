/*
 * Sends the friend requests (add, accept, reject, list and count the applications) and hands each
 * reply to its callback. Requests that need only the code and message share FriendSendPlain, while
 * the list and the count pass the reply through a FriendReplies reader first. Nothing is kept
 * between calls: each reply handler holds its own copy of the callback.
 */
#include "my_student/api/api_friend.h"

#include "foundation/string_util.h"
#include "my_student/api/friend_replies.h"
#include "my_student/api/student_request.h"
#include "service/api_caller.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

using Method = ApiRequest::Method;

// The callback is captured by copy because the reply arrives after this function has returned; an
// empty one is allowed and drops the reply.
void FriendSendPlain(const ApiRequest& request, FriendPlainCallback callback) {
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, StudentReplyMsg(result));
    }
  });
}

// The applicant's id comes from another user: it may steer nothing in the path.
std::string ApplicationPath(const char* prefix, const std::string& user_id) {
  // Id 42 with the accept prefix gives "/relation/accept/friend/42-0". Only the id is encoded, so
  // the slashes of the prefix still separate path parts.
  return prefix + PercentEncode(user_id) + "-0";
}

}  // namespace

void ApiAddFriend(const std::string& peer_id, const std::u16string& greeting,
                  FriendPlainCallback callback) {
  FriendSendPlain(MakeStudentRequest(Method::kPost, "/relation/add/my_stu",
                                {{"peerId", peer_id},
                                 {"peerType", "0"},
                                 {"remark", UTF16ToUTF8(greeting)}}),
                  std::move(callback));
}

void ApiAcceptFriendApply(const std::string& user_id, FriendPlainCallback callback) {
  FriendSendPlain(
      MakeStudentRequest(Method::kPost, ApplicationPath("/relation/accept/friend/", user_id)),
      std::move(callback));
}

void ApiRejectFriendApply(const std::string& user_id, FriendPlainCallback callback) {
  FriendSendPlain(
      MakeStudentRequest(Method::kPost, ApplicationPath("/relation/delete/friend/", user_id)),
      std::move(callback));
}

void ApiGetFriendApplyList(int page, int page_size, FriendListCallback callback) {
  SendApiRequest(MakeStudentRequest(Method::kGet, "/relation/getRelationApplyList/0",
                               {{"page", IntToString(page)}, {"pageSize", IntToString(page_size)}}),
                 [callback](const ApiResult& result) {
                   // The reader does not look at the code, so a refused reply whose data is an
                   // array still delivers its rows beside the error code.
                   const NewFriendsInfoVec list = FriendReplies::ReadFriendApplyList(result);
                   if (callback) {
                     callback(result.code, StudentReplyMsg(result), list);
                   }
                 });
}

void ApiGetFriendApplyCount(FriendCountCallback callback) {
  SendApiRequest(MakeStudentRequest(Method::kGet, "/relation/appending/cnt"),
                 [callback](const ApiResult& result) {
                   // A missing or negative number arrives here as 0.
                   const int count = FriendReplies::ReadFriendApplyCount(result);
                   if (callback) {
                     callback(result.code, StudentReplyMsg(result), count);
                   }
                 });
}
