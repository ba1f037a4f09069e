#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The path in the system's code page, as the C library takes it.
std::string NativePath(std::u16string_view path);

// The user's local application-data folder, UTF-8, ending with "/". Only the
// path: start-up makes the folder, and each writer makes its own folder in it.
std::string GetLocalAppDataDir();

// Makes sure the file exists and only its owner may use it: a missing file
// is created empty with owner-only access, an existing one loses group and
// other access. False when it cannot be created.
bool MakeOwnerOnlyFile(std::u16string_view path);

// Folder of the running executable, ending with "/"; empty if unknown.
std::u16string GetAppDirectory();

// Deletes everything under folder and then folder itself. Symbolic links
// are removed as links, never followed; a folder that is itself a link is
// left alone. Entries that cannot be deleted stay, and so do their folders.
void DeleteDirectoryTree(const std::u16string& folder);

// Sum of the sizes of the regular files under folder, recursively; links
// are not followed.
int64_t GetDirectorySize(const std::u16string& folder);

// Size of a regular file in bytes; 0 when it cannot be opened for reading.
int64_t GetFileSizeBytes(const std::u16string& path);

// A file name for the document at link: its last path part, or
// "<unix seconds>_<random>" when it has none that can name a file in a
// folder; default_extension is appended when the name has no ".".
std::string FileNameFromUrl(const std::string& link, const std::string& default_extension);

// Longest file name the file system takes, in UTF-8 bytes.
constexpr size_t kMaxFileNameBytes = 255;

// name when it fits max_bytes; else its head (never splitting a UTF-8
// character), "~", eight hexadecimal digits of the whole name's digest, so that
// long names sharing a head stay apart, and its extension (the last "." on,
// when that is at most 32 bytes).
std::string ShortenFileName(const std::string& name, size_t max_bytes = kMaxFileNameBytes);

// True when name can stand for one entry inside a folder: not empty, not
// "." or "..", without "/", "\\" or NUL.
bool IsPlainFileName(const std::string& name);

// Resolves a relative path given by an outsider (an archive entry, a peer),
// with "/" or "\\" between its parts, lexically to "a/b/c". False when it is
// absolute (leading separator or drive letter), holds NUL, or climbs out of
// its folder with "..". An entry naming the folder itself gives true and "".
bool ResolveInsideFolder(const std::string& relative, std::string& resolved);
