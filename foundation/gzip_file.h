#pragma once

#include <string>

// Writes data as a gzip file at path (created or replaced). True when every
// byte was accepted and the file was closed cleanly.
bool WriteFileBytes(const std::u16string& path, const std::string& data);

// The whole file at path: gzip content decompressed (up to any damage),
// other files byte for byte; empty when it cannot be opened.
std::string ReadFileBytes(const std::u16string& path);
