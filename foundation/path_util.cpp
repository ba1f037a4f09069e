/*
 * Finds, measures, deletes and names files on a POSIX system. The folder functions open the top
 * folder without following a link, then walk it by descriptor through ForEachEntry, which recurses
 * by way of the visitor. The name functions work on text alone and never touch the disk:
 * FileNameFromUrl and ShortenFileName produce names, while IsPlainFileName and ResolveInsideFolder
 * decide what may be used inside a folder.
 */
#include "foundation/path_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include <QCryptographicHash>
#include <QStandardPaths>

#include "foundation/convert_util.h"

namespace {

// Without its trailing separators, so that O_NOFOLLOW applies to the folder
// itself ("/" stays "/").
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
    path.pop_back();
  }
  return path;
}

// Fails on a link and on anything that is not a folder, so an entry replaced by a link after its
// fstatat is not descended into.
int OpenFolderNoFollow(int parent_fd, const char* name) {
  return openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Calls visit(folder_fd, entry_name, entry_stat) for every entry of the open
// folder; takes ownership of folder_fd.
template <typename Visit>
void ForEachEntry(int folder_fd, Visit visit) {
  DIR* dir = fdopendir(folder_fd);
  if (!dir) {
    close(folder_fd);
    return;
  }
  // The names are gathered before the first visit because a visit may delete entries, and readdir
  // does not specify how changes during a scan show up.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      visit(dirfd(dir), name, info);
    }
  }
  // Closes folder_fd as well, which fdopendir took over. Only when fdopendir fails does the
  // descriptor have to be closed by hand.
  closedir(dir);
}

void DeleteFolderContents(int folder_fd) {
  ForEachEntry(folder_fd, [](int fd, const std::string& name, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
      const int child = OpenFolderNoFollow(fd, name.c_str());
      if (child >= 0) {
        DeleteFolderContents(child);
      }
      // Succeeds only if the recursion emptied the child; otherwise the child stays, and its
      // parents with it.
      unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(fd, name.c_str(), 0);
    }
  });
}

int64_t FolderSize(int folder_fd) {
  int64_t total = 0;
  ForEachEntry(folder_fd, [&total](int fd, const std::string& name, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
      const int child = OpenFolderNoFollow(fd, name.c_str());
      if (child >= 0) {
        total += FolderSize(child);
      }
    } else if (S_ISREG(info.st_mode)) {
      total += info.st_size;
    }
  });
  return total;
}

std::string GeneratedFileName() {
  return std::to_string(static_cast<long long>(std::time(nullptr))) + "_" +
         std::to_string(std::rand());
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string NativePath(std::u16string_view path) {
  std::string native;
  WideToMultiByte(std::u16string(path), native, kCodePageAnsi);
  return native;
}

std::string GetLocalAppDataDir() {
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/'))
      .toStdString();
}

bool MakeOwnerOnlyFile(std::u16string_view path) {
  // The mode 0600 counts only when open creates the file. An existing file keeps its contents, as
  // there is no O_TRUNC, and has its mode corrected below.
  const int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
    // Keeps the owner's bits alone: 0644 becomes 0600 and 0755 becomes 0700.
    fchmod(fd, info.st_mode & 0700);
  }
  close(fd);
  return true;
}

std::u16string GetAppDirectory() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink cuts a long path silently, so a result that fills the buffer may be incomplete and
  // counts as unknown. It adds no terminator either, hence the explicit length below.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer)) {
    return std::u16string();
  }
  const std::string path(buffer, static_cast<size_t>(length));
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    return std::u16string();
  }
  return QString::fromUtf8(path.c_str(), static_cast<int>(slash + 1)).toStdU16String();
}

void DeleteDirectoryTree(const std::u16string& folder) {
  const std::string path = WithoutTrailingSeparators(NativePath(folder));
  if (path.empty()) {
    return;
  }
  const int fd = OpenFolderNoFollow(AT_FDCWD, path.c_str());
  if (fd < 0) {
    return;
  }
  DeleteFolderContents(fd);
  rmdir(path.c_str());
}

int64_t GetDirectorySize(const std::u16string& folder) {
  const std::string path = WithoutTrailingSeparators(NativePath(folder));
  if (path.empty()) {
    return 0;
  }
  const int fd = OpenFolderNoFollow(AT_FDCWD, path.c_str());
  return fd < 0 ? 0 : FolderSize(fd);
}

int64_t GetFileSizeBytes(const std::u16string& path) {
  const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular ? static_cast<int64_t>(info.st_size) : 0;
}

std::string FileNameFromUrl(const std::string& link, const std::string& default_extension) {
  // Without a "?" rfind gives npos and the whole link is kept. "docs/report.pdf?v=2" becomes
  // "docs/report.pdf" here and "report.pdf" two lines on.
  std::string name = link.substr(0, link.rfind('?'));
  const size_t slash = name.find_last_of("/\\");
  name = (slash != std::string::npos && slash > 0) ? name.substr(slash + 1) : std::string();
  // Also catches the empty name left by a link that ends in a separator or has none past its first
  // character.
  if (!IsPlainFileName(name)) {
    name = GeneratedFileName();
  }
  if (name.find('.') == std::string::npos) {
    name += default_extension;
  }
  return name;
}

std::string ShortenFileName(const std::string& name, size_t max_bytes) {
  constexpr size_t kMaxExtensionBytes = 32;
  if (name.size() <= max_bytes) {
    return name;
  }
  const size_t dot = name.rfind('.');
  const std::string extension =
      dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes
          ? name.substr(dot)
          : std::string();
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(name), QCryptographicHash::Sha256);
  const std::string tag = "~" + digest.toHex().left(8).toStdString();
  // With 255 bytes allowed, ".pdf" takes 4 and the tag 9, which leaves 242 for the head.
  size_t keep =
      max_bytes > extension.size() + tag.size() ? max_bytes - extension.size() - tag.size() : 0;
  // name[keep] is the first byte cut off. If it is a UTF-8 continuation byte, the cut would split
  // a character, so it moves back to that character's lead byte and drops the character whole.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  return name.substr(0, keep) + tag + extension;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  // The length 3 brings the NUL into the set; without it the literal would end at the backslash.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool ResolveInsideFolder(const std::string& relative, std::string& resolved) {
  if (relative.find('\0') != std::string::npos) {
    return false;
  }
  if (!relative.empty() && IsSeparator(relative[0])) {
    return false;
  }
  if (relative.size() >= 2 && relative[1] == ':') {
    return false;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The "<=" allows a last pass with an empty part, which is ignored. "a/./b//../c" pushes a and
  // b, skips "." and the empty part, pops b at ".." and ends as "a/c".
  while (start <= relative.size()) {
    size_t end = start;
    while (end < relative.size() && !IsSeparator(relative[end])) {
      ++end;
    }
    const std::string part = relative.substr(start, end - start);
    if (part == "..") {
      // Checked at every step, so "a/../../b" fails at the second ".." even though a later part
      // goes down again.
      if (parts.empty()) {
        return false;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  resolved.clear();
  for (const std::string& part : parts) {
    if (!resolved.empty()) {
      resolved += '/';
    }
    resolved += part;
  }
  return true;
}
