#pragma once

#include <string>

#include <json/value.h>

// The styled form that stored and exchanged JSON texts take: members in byte
// order of their names, one a line, three blanks a level, " : " after a name
// with a nested value behind it on the same line, short arrays on one line,
// text beyond ASCII as UTF-8 and a line feed at the end. Value::toStyledString
// indents with tabs in the jsoncpp the program is built with, and its
// StyledWriter writes \u escapes, so neither is used.
std::string StyledJsonText(const Json::Value& value);
