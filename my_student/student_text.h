#pragma once

#include <string>
#include <string_view>

// Texts the teacher types for the service. A cut at a length limit can split
// an emoji's surrogate pair, and a text ending in half a pair converts to no
// UTF-8 at all, so every such text is made whole before it is sent.
namespace StudentText {

// The text without surrogate halves that have no partner.
std::u16string DropLoneSurrogates(std::u16string_view text);

struct Cut {
  std::u16string text;
  int cursor = 0;
};

// Removes the characters past limit that end at the cursor (those just typed
// or pasted), never half of a surrogate pair; the cursor stays where the
// removed run began.
Cut CutBeforeCursor(std::u16string_view text, int cursor, int limit);

// The remark name to send: empty when only white space was typed, otherwise
// exactly as typed.
std::u16string RemarkNameToSend(std::u16string_view typed);

// The greeting to send: the typed text unless it is only white space, then the
// placeholder; on one line either way.
std::u16string GreetingToSend(std::u16string_view typed, std::u16string_view placeholder);

}  // namespace StudentText
