#pragma once

#include "json_key_names.h"

#include <json/value.h>

// Reads the JSON the hub and the program write (an object or a list, UTF-8 texts,
// integers) straight into a Json::Value, with each value's offsets, several times
// faster than jsoncpp's reader. It never refuses: whatever it does not take (a
// fraction, a comment, a duplicate key, a raw control character, a lone surrogate,
// nesting past max_depth, trailing text, bad syntax) it leaves to jsoncpp, whose
// answer then stands. What it takes, jsoncpp reads to the same value.
class QuickJsonReader {
public:
  // True when the text was read whole into *value; false leaves *value unspecified.
  // Keys found in keys are kept by address rather than copied.
  static bool Read(const char* begin, const char* end, int max_depth, Json::Value* value,
                   const JsonKeyNames* keys = nullptr);
};
