#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// File-system helpers over wide (UTF-16) paths. Paths are built with '/';
// functions that take a path apart accept '\\' and '/' alike. Failures are
// reported by the result; out parameters are written only on success unless
// a function says otherwise.

// True when the path exists (as a directory when `is_directory` is set).
bool FilePathExists(std::u16string_view path, bool is_directory);
// True when the directory exists afterwards; missing parents are created.
bool CreateDirectoryRecursive(std::u16string_view path);
// Deletes a file (a symbolic link itself, never its target); not a directory.
bool DeleteFilePath(std::u16string_view path);
// Copies a file, replacing the target; paths of 260 characters or more are refused.
bool CopyFileOverwrite(std::u16string_view from, std::u16string_view to);
// Size in bytes (0 for a directory), or -1 when there is no such entry.
int64_t GetFileSize64(std::u16string_view path);
// Reads a whole file (under 4 GiB) into `contents`. After a short read the
// result is false and `contents` has the file's length but only part of its data.
bool ReadFileToString(std::u16string_view path, std::string& contents);
// Creates or truncates the file and writes all bytes; the count written, or -1.
int64_t WriteStringToFile(std::u16string_view path, std::string_view contents);
// A buffered stream opened with an fopen mode ("rb", "a+", ...), or nullptr.
FILE* OpenFileStream(std::u16string_view path, const char* mode);
FILE* OpenFileStream(std::u16string_view path, std::u16string_view mode);
// True when the stream closed cleanly, or there was none.
bool CloseFileStream(FILE* stream);
// The path up to and including its last separator (the whole path when it ends in one).
bool GetDirectoryFromPath(std::u16string_view path, std::u16string& directory);
// The part after the last separator; false when the path ends in one.
bool GetFileNameFromPath(std::u16string_view path, std::u16string& name);
// From the last '.' anywhere in the path to its end, the dot included.
bool GetFileExtension(std::u16string_view path, std::u16string& extension);
