#pragma once

#include <cstdint>
#include <functional>

#include "foundation/records/my_student_info.h"
#include "foundation/records/one2one_call_info.h"
#include "im/model/base_session_info.h"

// Where the student pages send calls and chats: the call controller and the
// start-chat service, unless a test puts itself in their place.
using StudentCallStarter = std::function<void(const One2OneCallInfo& call)>;
using StudentChatStarter = std::function<void(const BaseSessionInfo& session)>;

StudentCallStarter DefaultStudentCallStarter();
StudentChatStarter DefaultStudentChatStarter();

// The student's user id as a number; 0 when parentId is none.
int64_t StudentUserId(const MyStudentInfo& student);

// A teacher's call to the student, tagged with where it was started.
One2OneCallInfo StudentCallRecord(const MyStudentInfo& student, const char* launch_from);

// The P2P chat with the student.
BaseSessionInfo StudentChatSession(const MyStudentInfo& student);
