#pragma once

#include <string>

// The content of the administrator account's IM notice that a new friend
// application is waiting: a JSON object whose "type" is 2 (text or number).
// Who sent it is the caller's check.
bool IsNewFriendApplyContent(const std::string& content);
