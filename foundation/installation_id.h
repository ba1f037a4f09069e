#pragma once

#include <string>

// Twelve random lower-case hex digits made once per installation and kept in
// the settings: it names uploads others see where a hardware address would
// give the machine away. GUI thread only, like the settings.
std::string GetInstallationId();

// True for twelve lower-case hex digits.
bool IsInstallationId(const std::string& text);
