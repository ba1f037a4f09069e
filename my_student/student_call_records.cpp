/*
 * Turns a student record into the records that start a call or a chat, and supplies the default
 * starters that pass them on. Both records take their id from StudentUserId, so they agree on 0
 * for an unusable parentId.
 */
#include "my_student/student_call_records.h"

#include "call/vexa_invite_manager.h"
#include "foundation/string_util.h"
#include "im/model/start_chat_manager.h"
#include "my_student/api/api_my_student.h"

StudentCallStarter DefaultStudentCallStarter() {
  // The singleton is fetched when a call starts, not when the starter is made.
  return [](const One2OneCallInfo& call) { VexaInviteManager::GetInstance()->StartCalling(call); };
}

StudentChatStarter DefaultStudentChatStarter() {
  return [](const BaseSessionInfo& session) {
    StartChatManager::GetInstance()->StartChat(session);
  };
}

int64_t StudentUserId(const MyStudentInfo& student) {
  int64_t id = 0;
  // "123" gives 123 and "12a" gives 0. A failed conversion also returns 0, never what it may have
  // left in id.
  return IsDecimalId(student.parentId) && StringToInt64(student.parentId, &id) ? id : 0;
}

One2OneCallInfo StudentCallRecord(const MyStudentInfo& student, const char* launch_from) {
  One2OneCallInfo call;
  call.launchFrom = launch_from;
  call.calleeId = StudentUserId(student);
  call.peerAccid = student.accid;
  call.peerName = UTF16ToUTF8(student.parentName);
  call.peerLogoUrl = student.portraitUrl;
  return call;
}

BaseSessionInfo StudentChatSession(const MyStudentInfo& student) {
  BaseSessionInfo session;
  session.peer_user_id = StudentUserId(student);
  session.session_id = student.accid;
  return session;
}
