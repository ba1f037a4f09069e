#pragma once

#include <string>

#include <json/value.h>

// Parses JSON text (comments allowed) into root. Strict parsing also refuses
// trailing text and duplicate member names. Never throws: too deep nesting,
// which jsoncpp reports by throwing, is a parse failure like any other.
bool ParseJson(const std::string& text, Json::Value* root, bool strict = false);
