/*
 * Collects log files into one text and cuts a grown log down to its tail. Trimming copies the tail
 * to a second file and then renames that over the log.
 */
#include "foundation/log_files.h"

#include <cstdio>

#include "foundation/file_util.h"
#include "foundation/string_util.h"

namespace {

constexpr size_t kCopyBlockSize = 0x3000;

// Copies from the current position of from to the end.
void CopyRest(FILE* from, FILE* to) {
  char block[kCopyBlockSize];
  for (;;) {
    const size_t read = std::fread(block, 1, sizeof(block), from);
    if (read == 0) {
      return;
    }
    std::fwrite(block, 1, read, to);
    // A short block means the end or a read error, so another read is not needed.
    if (read < sizeof(block)) {
      return;
    }
  }
}

bool ReplaceFile(const std::u16string& from, const std::u16string& to) {
  return std::rename(UTF16ToUTF8(from).c_str(), UTF16ToUTF8(to).c_str()) == 0;
}

}  // namespace

void AppendFileWithBanner(const std::u16string& path, std::string& out) {
  if (!FilePathExists(path, false)) {
    return;
  }
  std::u16string name;
  GetFileNameFromPath(path, name);
  std::string contents;
  ReadFileToString(path, contents);
  out += "\n=======";
  out += UTF16ToUTF8(name);
  out += "========\n";
  out += contents;
}

void TrimFileToTail(const std::u16string& path, int limit) {
  // Zero is a valid limit and leaves an empty file; a negative one changes nothing.
  if (limit < 0) {
    return;
  }
  FILE* file = OpenFileStream(path, "r");
  if (file == nullptr) {
    return;
  }
  // The last seek also sets where copying starts: with 250 bytes and a limit of 100 it stands at
  // 150. A failed ftell gives -1, which counts as not longer.
  const bool longer = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) > limit &&
                      std::fseek(file, -static_cast<long>(limit), SEEK_END) == 0;
  if (!longer) {
    CloseFileStream(file);
    return;
  }
  // The copy lies beside the log because a rename cannot cross file systems.
  const std::u16string copy_path = path + u".old";
  FILE* copy = OpenFileStream(copy_path, "w");
  if (copy == nullptr) {
    CloseFileStream(file);
    return;
  }
  CopyRest(file, copy);
  // Both streams are closed before the rename, so the copy's buffered bytes are written out before
  // it takes the log's place.
  CloseFileStream(file);
  CloseFileStream(copy);
  // One atomic replace: the log is never missing for a moment.
  if (!ReplaceFile(copy_path, path)) {
    DeleteFilePath(copy_path);
  }
}
