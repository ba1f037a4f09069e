#pragma once

#include <cstdint>
#include <string>

// Operating-system version as major x 100 + minor (the kernel's numbers on
// Linux); cached for the process.
int GetOsVersionNumber();
// major x 100 + minor of a kernel release text such as "6.1.0-18-amd64";
// 0 when the text does not start with two numbers.
int OsVersionNumberFromRelease(const std::string& release);
// Name of the operating system, e.g. "Linux".
std::string GetOsVersionName();

// The device identity: twelve lower-case hex digits of the first real
// network adapter, or "unknowuser00" when none answers.
std::string GetMacAddress();
// The same, looked up in a folder laid out like /sys/class/net.
std::string MacAddressFromNetFolder(const std::string& net_folder);

// Milliseconds since 1970-01-01 UTC.
uint64_t GetCurrentTimeMs();

// A new random UUID, 36 lower-case characters with hyphens.
std::string GenerateUuid();
