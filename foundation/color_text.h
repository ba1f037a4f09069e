#pragma once

#include <string>

// Whether the text is six hexadecimal digits after an optional "#": the colour
// texts ParseHexColor reads without guessing.
bool IsHexColorText(const std::string& color);
