#pragma once

#include <string>

// Appends "\n=======<file name>========\n" and the file's bytes to out; a
// missing file leaves out unchanged.
void AppendFileWithBanner(const std::u16string& path, std::string& out);

// Keeps only the last limit bytes of the file (its first kept line is usually
// cut). A file not longer than the limit, or one that cannot be opened or
// copied, stays as it is.
void TrimFileToTail(const std::u16string& path, int limit);
