#include "foundation/styled_json.h"

#include <json/writer.h>

namespace {

// The stream writer opens a nested value on a line of its own; the styled form
// keeps it behind the member's name. Strings hold no raw line feed, so " : \n"
// only appears before a nested value.
std::string JoinNestedOpenings(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t mark = text.find(" : \n", pos);
    if (mark == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    out.append(text, pos, mark + 3 - pos);
    pos = text.find_first_not_of(' ', mark + 4);
  }
  return out;
}

}  // namespace

std::string StyledJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  // Comments would put every array on lines of its own.
  builder["commentStyle"] = "None";
  builder["emitUTF8"] = true;
  return JoinNestedOpenings(Json::writeString(builder, value)) + "\n";
}
