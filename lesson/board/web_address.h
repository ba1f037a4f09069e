#pragma once

#include <string>

// Whether an address from outside may be loaded: http(s) only, never a local path
// or a file: URL.
bool IsWebAddress(const std::string& url);
// Whether an HTML5 courseware address may be loaded: https on the configured
// courseware host only.
bool IsH5CoursewareAddress(const std::string& url);
