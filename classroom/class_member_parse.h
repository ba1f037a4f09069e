#pragma once

#include <string>

#include "foundation/records/class_member_info.h"

// Reads the joining text a student's client attaches to its chat-room entry
// into member. False, with a log line and member untouched, for a text that
// is not a JSON object or whose members have the wrong JSON types. Account id,
// enter time and the states are not touched.
bool ParseClassMemberInfo(const std::string& text, ClassMemberInfo* member);
