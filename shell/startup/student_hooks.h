#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/startup/start_up_hook.h"

// What subsystems beside the students ask of them (the class courses open the
// add-friend window, the team chat offers the teacher's friends), filled from
// the students' start-up.
struct StudentHooks {
  // Answers once, on the GUI thread, with the IM accounts of the teacher's
  // friends; an empty list when they could not be read.
  using FriendAccountsDone = std::function<void(const std::vector<std::string>& accounts)>;

  // The student's user id as decimal text.
  StartUpHook<const std::string&> show_add_friend{"add-friend window"};
  StartUpHook<FriendAccountsDone> list_friend_accounts{"friend accounts"};
};

StudentHooks& GetStudentHooks();
