#pragma once

#include <string>

#include <json/value.h>

// Splits the front complete JSON object off text; false when none is complete yet.
bool TakeJsonObject(std::string& text, std::string& object);

// One message of the log channel: its command (-1 when not a number) and its
// extension text read as an object (empty when the message carries none).
// False for anything else, however deep or malformed.
bool ReadLogChannelMessage(const std::string& object, int& command, Json::Value& ext);
