#pragma once

#include <string>

// One line of the class chat as the chat panel shows it.
struct ClassroomChatLine {
  std::string senderAccid;
  std::u16string text;
  // A centred notice (a member joined, left or was removed), not a message.
  bool notice = false;
};
