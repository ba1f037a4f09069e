/*
 * Packs files into a zip archive and unpacks one into a folder, using minizip for the format and
 * POSIX descriptors for the extracted files. ZipFiles calls AddFile for each path it finds.
 * UnzipToFolder passes twice over the archive: ListEntries first reads and checks the entries
 * without writing, then ExtractCurrentEntry follows the same order, opening folders with
 * OpenFolderChain and copying through CopyCurrentEntry. The declared total from the first pass
 * becomes the byte budget that the second pass draws down.
 */
#include "foundation/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QString>
#include <QTextCodec>

#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"

namespace {

constexpr unsigned long kUtf8NameFlag = 1 << 11;
constexpr size_t kZipCopyChunk = 64 * 1024;

// Looks at the name alone, ignoring case, so LOGS.TGZ is stored as it is; deflating packed data
// again costs time and gains almost nothing.
bool IsCompressedAlready(const std::string& name) {
  static const char* const kExtensions[] = {".z",   ".zip", ".zoo", ".arc",
                                            ".lzh", ".arj", ".gz",  ".tgz"};
  const QString lower = QString::fromStdString(name).toLower();
  for (const char* extension : kExtensions) {
    if (lower.endsWith(QLatin1String(extension))) {
      return true;
    }
  }
  return false;
}

zip_fileinfo FileInfoOf(const std::string& native_path) {
  zip_fileinfo info{};
  struct stat file_stat {};
  if (stat(native_path.c_str(), &file_stat) != 0) {
    return info;
  }
  std::tm local{};
  if (localtime_r(&file_stat.st_mtime, &local)) {
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // std::tm counts years from 1900 and minizip wants the full year, so 100 becomes 2000; months
    // run from 0 to 11 in both.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  return info;
}

bool AddFile(zipFile archive, const std::string& native_path, const std::string& entry_name) {
  std::unique_ptr<FILE, int (*)(FILE*)> source(std::fopen(native_path.c_str(), "rb"), &std::fclose);
  if (!source) {
    return false;
  }
  const zip_fileinfo info = FileInfoOf(native_path);
  struct stat file_stat {};
  // minizip must be told before the first byte whether the entry needs zip64 fields; 0xffffffff is
  // the reserved marker in the 32-bit size fields.
  const bool large =
      fstat(fileno(source.get()), &file_stat) == 0 && file_stat.st_size >= 0xffffffffLL;
  const bool store = IsCompressedAlready(entry_name);
  if (zipOpenNewFileInZip4_64(archive, entry_name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION, 0,
                              -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              kUtf8NameFlag, large ? 1 : 0) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  std::string buffer(kZipCopyChunk, '\0');
  for (;;) {
    const size_t got = std::fread(&buffer[0], 1, buffer.size(), source.get());
    if (got > 0 &&
        zipWriteInFileInZip(archive, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
      ok = false;
      break;
    }
    // A short read means end of file or an error, and ferror tells them apart. A file of exactly
    // 65536 bytes takes a second read of 0 bytes to end the loop.
    if (got < buffer.size()) {
      ok = ok && !std::ferror(source.get());
      break;
    }
  }
  // The entry is closed even after a failed write, because only one entry can be open at a time
  // and ZipFiles goes on with the next.
  return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

struct ZipEntry {
  std::string resolved;  // "a/b/c" inside the folder, UTF-8
  bool is_folder = false;
  std::u16string name;  // as stored, for matching
  uint64_t size = 0;    // uncompressed, as the directory records it
};

// Entry names are UTF-8 when flagged or well-formed, else the legacy
// Chinese code page of archives made on Windows.
std::u16string DecodeEntryName(const std::string& raw, unsigned long flags) {
  const std::u16string utf16 = UTF8ToUTF16(raw);
  // Only unflagged, non-empty bytes that UTF8ToUTF16 turned into nothing go on to GBK. An empty
  // result for a non-empty name makes ListEntries refuse the archive.
  if (!utf16.empty() || raw.empty() || (flags & kUtf8NameFlag)) {
    return utf16;
  }
  QTextCodec* gbk = QTextCodec::codecForName("GBK");
  return gbk ? gbk->toUnicode(raw.data(), static_cast<int>(raw.size())).toStdU16String()
             : std::u16string();
}

// Reads every entry name; false when the archive is damaged, one entry would
// land outside the folder or the declared sizes pass the limit. total receives
// their sum.
bool ListEntries(unzFile archive, std::vector<ZipEntry>& entries, uint64_t& total) {
  total = 0;
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    // The first call learns the name's length, the second fills a buffer of that size.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return false;
    }
    std::string raw(info.size_filename, '\0');
    if (!raw.empty() &&
        unzGetCurrentFileInfo64(archive, &info, &raw[0], static_cast<uLong>(raw.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      return false;
    }
    ZipEntry entry;
    entry.name = DecodeEntryName(raw, info.flag);
    if (entry.name.empty() && !raw.empty()) {
      return false;
    }
    const std::string utf8 = UTF16ToUTF8(entry.name);
    if (!ResolveInsideFolder(utf8, entry.resolved)) {
      return false;
    }
    entry.is_folder = !utf8.empty() && (utf8.back() == '/' || utf8.back() == '\\');
    entry.size = info.uncompressed_size;
    // Subtracting keeps the test from wrapping on a huge declared size, since total never exceeds
    // the limit here. With 1536 MiB counted, 512 MiB are left, so an entry of 600 MiB is refused.
    if (entry.size > kMaxUnzipBytes - total) {
      return false;
    }
    total += entry.size;
    entries.push_back(entry);
    status = unzGoToNextFile(archive);
  }
  return status == UNZ_END_OF_LIST_OF_FILE;
}

// Opens (creating when missing) each folder of parts below base_fd without
// following links; returns the last one's descriptor or -1.
int OpenFolderChain(int base_fd, const std::vector<std::string>& parts) {
  // Working on a duplicate lets the loop close each descriptor it leaves while the caller keeps
  // base_fd; the caller also has to close the one returned.
  int fd = dup(base_fd);
  for (const std::string& part : parts) {
    if (fd < 0) {
      return -1;
    }
    // The result is ignored because an existing folder makes this fail too; the openat below
    // decides whether a real folder stands there.
    mkdirat(fd, part.c_str(), 0777);
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

std::vector<std::string> SplitParts(const std::string& resolved) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < resolved.size()) {
    size_t end = resolved.find('/', start);
    if (end == std::string::npos) {
      end = resolved.size();
    }
    parts.push_back(resolved.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A stream that ends early skips the CRC check, so the length is checked too.
// budget is what the whole archive may still write; the entry takes its part.
bool CopyCurrentEntry(unzFile archive, int file_fd, uint64_t expected_size, uint64_t& budget) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) {
    return false;
  }
  bool ok = true;
  uint64_t copied = 0;
  std::string buffer(kZipCopyChunk, '\0');
  for (;;) {
    const int got = unzReadCurrentFile(archive, &buffer[0], static_cast<unsigned>(buffer.size()));
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) {
      break;
    }
    // Both limits are tested before the write, so no byte beyond the declared size reaches the
    // file.
    if (static_cast<uint64_t>(got) > budget ||
        copied + static_cast<uint64_t>(got) > expected_size) {
      ok = false;
      break;
    }
    budget -= static_cast<uint64_t>(got);
    // A short write, as on a full disk, counts as failure.
    if (write(file_fd, buffer.data(), static_cast<size_t>(got)) != got) {
      ok = false;
      break;
    }
    copied += static_cast<uint64_t>(got);
  }
  // Closing checks the CRC of what was read.
  return unzCloseCurrentFile(archive) == UNZ_OK && ok && copied == expected_size;
}

// True when the entry now stands in the folder as this call wrote it: a file
// whole and checked, or a folder that is no link.
bool ExtractCurrentEntry(unzFile archive, int folder_fd, const ZipEntry& entry, uint64_t& budget) {
  std::vector<std::string> parts = SplitParts(entry.resolved);
  if (parts.empty()) {
    return false;
  }
  const std::string file_name = entry.is_folder ? std::string() : parts.back();
  if (!entry.is_folder) {
    parts.pop_back();
  }
  const int parent_fd = OpenFolderChain(folder_fd, parts);
  if (parent_fd < 0) {
    return false;
  }
  // For a folder entry the opened chain already includes the folder itself, so nothing more has to
  // be done.
  bool written = entry.is_folder;
  if (!entry.is_folder) {
    const int file_fd = openat(parent_fd, file_name.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file_fd >= 0) {
      written = CopyCurrentEntry(archive, file_fd, entry.size, budget);
      close(file_fd);
      if (!written) {
        unlinkat(parent_fd, file_name.c_str(), 0);
      }
    }
  }
  close(parent_fd);
  return written;
}

bool EndsWithSeparator(const std::u16string& path) {
  return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

}  // namespace

bool ZipFiles(const std::u16string& archive_path, const std::vector<std::u16string>& paths) {
  // Log bundles carry account data: the archive is the owner's alone.
  if (!MakeOwnerOnlyFile(archive_path)) {
    return false;
  }
  // Opening truncates the file made above and keeps its permissions, so the owner-only file must
  // exist first.
  zipFile archive = zipOpen64(NativePath(archive_path).c_str(), APPEND_STATUS_CREATE);
  if (!archive) {
    return false;
  }
  bool ok = true;
  for (const std::u16string& path : paths) {
    std::u16string name;
    if (!FilePathExists(path, false) || !GetFileNameFromPath(path, name)) {
      continue;
    }
    // One failed file does not stop the rest; it only turns the final result false.
    if (!AddFile(archive, NativePath(path), UTF16ToUTF8(name))) {
      ok = false;
    }
  }
  // zipClose stands first in the condition so that it runs even when ok is false: it writes the
  // central directory, without which the archive cannot be read.
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

std::u16string UnzipToFolder(const std::string& archive_path, const std::string& folder,
                             const std::u16string& match) {
  const std::u16string archive16 = UTF8ToUTF16(archive_path);
  const std::u16string folder16 = UTF8ToUTF16(folder);
  if (archive16.empty() || folder16.empty()) {
    return std::u16string();
  }
  if (!FilePathExists(folder16, true) && !CreateDirectoryRecursive(folder16)) {
    return std::u16string();
  }
  unzFile archive = unzOpen64(NativePath(archive16).c_str());
  if (!archive) {
    return std::u16string();
  }
  std::vector<ZipEntry> entries;
  uint64_t budget = 0;
  const int folder_fd = open(NativePath(folder16).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0 || !ListEntries(archive, entries, budget)) {
    if (folder_fd >= 0) {
      close(folder_fd);
    }
    unzClose(archive);
    return std::u16string();
  }
  std::u16string found;
  // entries[i] describes the archive's current entry only while index and cursor move together, so
  // each round must reach unzGoToNextFile, even after a failed extraction.
  int status = unzGoToFirstFile(archive);
  for (size_t i = 0; i < entries.size() && status == UNZ_OK; ++i) {
    const std::u16string resolved = UTF8ToUTF16(entries[i].resolved);
    const bool written = ExtractCurrentEntry(archive, folder_fd, entries[i], budget);
    // The match is made on the stored name, while the resolved name is what gets returned. Later
    // matches replace earlier ones, and an empty match finds nothing.
    if (written && !match.empty() && entries[i].name.find(match) != std::u16string::npos) {
      found = resolved;
    } else if (!written && resolved == found) {
      // A later entry of the same name failed and took the earlier one's file with it.
      found.clear();
    }
    status = unzGoToNextFile(archive);
  }
  close(folder_fd);
  unzClose(archive);
  if (found.empty()) {
    return found;
  }
  return (EndsWithSeparator(folder16) ? folder16 : folder16 + u'/') + found;
}
