#pragma once

#include <string>

#include <json/value.h>

// Deeper nesting than any text we read needs; the parser recurses per level,
// so the bound keeps a hostile text from eating a task thread's stack.
constexpr int kMaxJsonDepth = 128;

// Parses JSON text (comments allowed) into root. Strict parsing also refuses
// trailing text and duplicate member names. Never throws: nesting past
// kMaxJsonDepth, which jsoncpp reports by throwing, is a parse failure like any other.
bool ParseJson(const std::string& text, Json::Value* root, bool strict = false);
