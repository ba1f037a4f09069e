/*
 * Wraps file operations so that callers can pass UTF-16 paths. Most functions first turn the path
 * into a UTF-8 name with NativePath, which fails for an empty or invalid path, and then use POSIX
 * or stdio calls; copying goes through Qt instead. The functions that take a path apart work on
 * the text alone and never touch the disk.
 */
#include "foundation/file_util.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "foundation/string_util.h"

namespace {

constexpr size_t kMaxCopyPathLength = 260;
// The shift is done in 64 bits, as 4 << 30 does not fit a 32-bit int.
constexpr int64_t kMaxReadSize = int64_t{4} << 30;
constexpr size_t kCopyChunk = 1 << 16;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The file system's name for a wide path; a path that is not valid UTF-16 has none.
bool NativePath(std::u16string_view path, std::string& native) {
  native = UTF16ToUTF8(path);
  return !native.empty();
}

bool IsDirectory(const std::string& native) {
  struct stat info {};
  return stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Position of the last separator at index 1 or later; the first character never counts.
size_t LastSeparator(std::u16string_view path) {
  // The test sees i before it is decremented, so the body runs from size - 1 down to 1. "/a"
  // therefore has no separator here, and an empty path makes no pass.
  for (size_t i = path.size(); i-- > 1;) {
    if (IsSeparator(path[i])) {
      return i;
    }
  }
  return std::u16string_view::npos;
}

// Creating fails harmlessly when another thread or process made the directory meanwhile.
bool EnsureDirectory(const std::u16string& path) {
  std::string native;
  if (!NativePath(path, native)) {
    return false;
  }
  if (IsDirectory(native)) {
    return true;
  }
  // errno is read straight after mkdir, before another call can change it. EEXIST alone is not
  // enough, since a plain file may hold the name.
  return mkdir(native.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(native));
}

bool CopyContents(QFile& source, QSaveFile& target) {
  char buffer[kCopyChunk];
  while (true) {
    const qint64 read = source.read(buffer, sizeof(buffer));
    if (read < 0) {
      return false;
    }
    if (read == 0) {
      return true;
    }
    // A short write counts as failure; the caller then leaves the target uncommitted.
    if (target.write(buffer, read) != read) {
      return false;
    }
  }
}

}  // namespace

bool FilePathExists(std::u16string_view path, bool is_directory) {
  std::string native;
  // stat follows symbolic links, so a link whose target is gone counts as not existing.
  struct stat info {};
  if (!NativePath(path, native) || stat(native.c_str(), &info) != 0) {
    return false;
  }
  return !is_directory || S_ISDIR(info.st_mode);
}

bool CreateDirectoryRecursive(std::u16string_view path) {
  std::string native;
  if (!NativePath(path, native)) {
    return false;
  }
  if (IsDirectory(native)) {
    return true;
  }
  // Each prefix ends at a separator; a run of separators counts as one, and a
  // leading one makes the root the first prefix.
  std::u16string prefix;
  size_t i = 0;
  // Each pass adds one component and makes that prefix: "/a//b" tries "/", "/a/" and "/a/b".
  // Parents come first because mkdir creates a single level only. Directories made before a
  // failure remain.
  while (i < path.size()) {
    const size_t start = i;
    while (i < path.size() && !IsSeparator(path[i])) {
      ++i;
    }
    prefix.append(path.substr(start, i - start));
    if (i < path.size()) {
      // Backslashes become '/' here, so they split the path rather than end up in a directory
      // name.
      prefix += u'/';
      while (i < path.size() && IsSeparator(path[i])) {
        ++i;
      }
    }
    if (!EnsureDirectory(prefix)) {
      return false;
    }
  }
  return true;
}

bool DeleteFilePath(std::u16string_view path) {
  std::string native;
  return NativePath(path, native) && unlink(native.c_str()) == 0;
}

bool CopyFileOverwrite(std::u16string_view from, std::u16string_view to) {
  if (from.size() >= kMaxCopyPathLength || to.size() >= kMaxCopyPathLength || from.empty() ||
      to.empty()) {
    return false;
  }
  // The length is passed because a view need not end in a null character.
  const QString source_path = QString::fromUtf16(from.data(), static_cast<int>(from.size()));
  const QString target_path = QString::fromUtf16(to.data(), static_cast<int>(to.size()));
  QFile source(source_path);
  if (!QFileInfo(source_path).isFile() || !source.open(QIODevice::ReadOnly)) {
    return false;
  }
  // Written beside the target and renamed over it, so a failed copy leaves the
  // old target and copying a file onto itself cannot empty it.
  QSaveFile target(target_path);
  if (!target.open(QIODevice::WriteOnly) || !CopyContents(source, target) || !target.commit()) {
    return false;
  }
  // Permissions are set after the commit, when the target name refers to the new file. Their
  // outcome does not change the result.
  QFile::setPermissions(target_path, source.permissions());
  return true;
}

int64_t GetFileSize64(std::u16string_view path) {
  std::string native;
  struct stat info {};
  if (!NativePath(path, native) || stat(native.c_str(), &info) != 0) {
    return -1;
  }
  return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

bool ReadFileToString(std::u16string_view path, std::string& contents) {
  FILE* stream = OpenFileStream(path, "rb");
  if (!stream) {
    return false;
  }
  // The open stream is examined, not the path, so the size belongs to the very file being read
  // even if the path is replaced meanwhile.
  struct stat info {};
  // A directory opens for reading here but is no file to read.
  if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode) || info.st_size < 0 ||
      info.st_size >= kMaxReadSize) {
    fclose(stream);
    return false;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  // Up to here a failure leaves contents untouched.
  contents.resize(size);
  const bool complete = size == 0 || fread(&contents[0], 1, size, stream) == size;
  fclose(stream);
  return complete;
}

int64_t WriteStringToFile(std::u16string_view path, std::string_view contents) {
  std::string native;
  if (!NativePath(path, native)) {
    return -1;
  }
  // O_TRUNC empties an existing file at once, so a later failure returns -1 with the old data
  // already gone.
  const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return -1;
  }
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t result = write(fd, contents.data() + written, contents.size() - written);
    // A signal that interrupts the call before any byte is written is no error; the same range is
    // tried again. After a partial write the loop continues from the first byte not yet written.
    if (result < 0 && errno == EINTR) {
      continue;
    }
    if (result <= 0) {
      break;
    }
    written += static_cast<size_t>(result);
  }
  // Closed before the count is checked, so the descriptor is released on the failure path too.
  // Empty contents give 0, which is success and distinct from -1.
  const bool closed = close(fd) == 0;
  return closed && written == contents.size() ? static_cast<int64_t>(written) : -1;
}

FILE* OpenFileStream(std::u16string_view path, const char* mode) {
  std::string native;
  if (!mode || !NativePath(path, native)) {
    return nullptr;
  }
  // Not inherited by processes the program starts.
  const std::string mode_text = std::string(mode) + "e";
  return fopen(native.c_str(), mode_text.c_str());
}

FILE* OpenFileStream(std::u16string_view path, std::u16string_view mode) {
  // The converted mode is a temporary that lives until the call returns, long enough for its
  // c_str().
  return OpenFileStream(path, UTF16ToUTF8(mode).c_str());
}

bool CloseFileStream(FILE* stream) { return !stream || fclose(stream) == 0; }

bool GetDirectoryFromPath(std::u16string_view path, std::u16string& directory) {
  const size_t separator = LastSeparator(path);
  if (separator == std::u16string_view::npos) {
    return false;
  }
  // "dir/a.txt" gives "dir/", while "a.txt" fails and leaves directory as it was.
  directory.assign(path.substr(0, separator + 1));
  return true;
}

bool GetFileNameFromPath(std::u16string_view path, std::u16string& name) {
  const size_t separator = LastSeparator(path);
  // The second test refuses "dir/", where no name follows the separator.
  if (separator == std::u16string_view::npos || separator + 1 == path.size()) {
    return false;
  }
  name.assign(path.substr(separator + 1));
  return true;
}

bool GetFileExtension(std::u16string_view path, std::u16string& extension) {
  // Only the last dot counts: "a.tar.gz" gives ".gz".
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    return false;
  }
  extension.assign(path.substr(dot));
  return true;
}
