#pragma once

#include <string>

namespace nbase {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
bool Base64Encode(const std::string& input, std::string* output);
// Strict: only canonical text decodes (length a multiple of 4, alphabet characters,
// padding only at the end, unused bits zero); anything else answers false and
// leaves `output` untouched.
bool Base64Decode(const std::string& input, std::string* output);

}  // namespace nbase
