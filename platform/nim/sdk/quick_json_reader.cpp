/*
 * Builds a Json::Value from text in a single pass by recursive descent, filling each value in
 * place as its characters are met. Root lets in only an object or a list, and Value picks a reader
 * by the first character, with Object and Array calling back into Value for what they hold. The
 * scanner's position is the state they all share. A false at one level is passed straight up, so a
 * failed read can leave the value half filled.
 */
#include "quick_json_reader.h"

#include "json_scanner.h"

#include <cstdint>
#include <string>

namespace {

// Where the reading stands; every member returns false to leave the text to jsoncpp.
class QuickJsonCursor {
public:
  QuickJsonCursor(const char* begin, const char* end, int max_depth, const JsonKeyNames* keys)
      : scan_(begin, end), max_depth_(max_depth), keys_(keys) {}

  bool Root(Json::Value* value) {
    scan_.SkipSpaces();
    if (scan_.AtEnd() || (scan_.Peek() != '{' && scan_.Peek() != '[') || !Value(value, 0)) {
      return false;
    }
    scan_.SkipSpaces();
    // Only spaces may follow the value, so {} x is left to jsoncpp.
    return scan_.AtEnd();
  }

private:
  bool Value(Json::Value* out, int depth) {
    const size_t start = scan_.Offset();
    bool read = false;
    switch (scan_.Peek()) {
      case '{':
        read = Object(out, depth + 1);
        break;
      case '[':
        read = Array(out, depth + 1);
        break;
      case '"': {
        const char* text_begin = nullptr;
        const char* text_end = nullptr;
        read = scan_.Text(&text_begin, &text_end);
        if (read) {
          *out = Json::Value(text_begin, text_end);
        }
        break;
      }
      case 't':
        read = scan_.Word("true", 4);
        *out = true;
        break;
      case 'f':
        read = scan_.Word("false", 5);
        *out = false;
        break;
      case 'n':
        read = scan_.Word("null", 4);
        *out = Json::Value();
        break;
      default:
        read = Integer(out);
    }
    // Set after the switch, because the assignments there replace the whole value, its offsets
    // included.
    out->setOffsetStart(static_cast<ptrdiff_t>(start));
    out->setOffsetLimit(static_cast<ptrdiff_t>(scan_.Offset()));
    return read;
  }

  bool Object(Json::Value* out, int depth) {
    *out = Json::Value(Json::objectValue);
    // Past max_depth is jsoncpp's to refuse.
    return depth <= max_depth_ &&
           scan_.Members([this, out, depth](const char* key_begin, const char* key_end) {
             // The size shows whether Slot made a new member: in {"a":1,"a":2} it is 1 before and
             // after the second key, so the read stops there.
             const Json::ArrayIndex before = out->size();
             Json::Value* slot = Slot(out, key_begin, key_end);
             // A key met twice is refused by jsoncpp.
             return out->size() != before && Value(slot, depth);
           });
  }

  // A name found in keys_ is kept as a pointer, so the table's strings must outlive the value;
  // other keys are copied.
  Json::Value* Slot(Json::Value* object, const char* key_begin, const char* key_end) {
    const char* name = keys_ != nullptr ? keys_->Find(key_begin, key_end) : nullptr;
    return name != nullptr ? &(*object)[Json::StaticString(name)]
                           : object->demand(key_begin, key_end);
  }

  bool Array(Json::Value* out, int depth) {
    *out = Json::Value(Json::arrayValue);
    // Past max_depth is jsoncpp's to refuse.
    if (depth > max_depth_ || !scan_.Open()) {
      return false;
    }
    if (scan_.Peek() == ']') {
      scan_.Close();
      return true;
    }
    bool closed = false;
    do {
      // A null is appended first and then filled in place, so no finished subtree is copied.
      if (!Value(&out->append(Json::Value()), depth)) {
        return false;
      }
    } while (scan_.Next(']', &closed));
    return closed;
  }

  // Integers as jsoncpp keeps them: signed when they fit, else unsigned.
  bool Integer(Json::Value* out) {
    bool negative = false;
    uint64_t magnitude = 0;
    int64_t value = 0;
    if (!scan_.Digits(&negative, &magnitude)) {
      return false;
    }
    if (JsonScanner::Signed(negative, magnitude, &value)) {
      *out = static_cast<Json::Int64>(value);
      return true;
    }
    *out = static_cast<Json::UInt64>(magnitude);
    // 9223372036854775808 is one too large for signed and is kept as unsigned, while
    // -9223372036854775809 fits neither kind and is left to jsoncpp.
    return !negative;
  }

  JsonScanner scan_;
  const int max_depth_;
  const JsonKeyNames* const keys_;
};

}  // namespace

bool QuickJsonReader::Read(const char* begin, const char* end, int max_depth, Json::Value* value,
                           const JsonKeyNames* keys) {
  return QuickJsonCursor(begin, end, max_depth, keys).Root(value);
}
