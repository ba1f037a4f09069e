#pragma once

#include <string>

// Whether an address from outside may be loaded: http(s) only, never a local path
// or a file: URL.
bool IsWebAddress(const std::string& url);
