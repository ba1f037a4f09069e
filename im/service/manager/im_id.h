#pragma once

#include <string>

namespace nim_comp {

// An account, team or session id that may go into a request or name a folder:
// 1 to 64 characters, no separator, no "..", no control character.
bool IsValidImId(const std::string& id);

}  // namespace nim_comp
