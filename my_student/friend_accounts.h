#pragma once

#include <functional>
#include <string>
#include <vector>

// The IM accounts of the teacher's friends (her students), read page by page
// from the student list. done runs once on the GUI thread; a failed page ends
// the list with what was read before it.
void ListFriendAccounts(std::function<void(const std::vector<std::string>& accounts)> done);

namespace FriendAccounts {
constexpr int kPageSize = 50;
// Bounds a list that never ends short.
constexpr int kMaxPages = 20;
}  // namespace FriendAccounts
