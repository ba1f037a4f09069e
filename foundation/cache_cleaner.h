#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Keeps the program's cache folders within the size limit and cleaning period
// of the cache settings. Deletion happens only at exit (CleanIfDue).
class CacheCleaner {
public:
  static CacheCleaner& GetInstance();

  // Writes the default policy where none is set, then adds the cache folders.
  void Initialize();
  // The per-user im_files, files, updates and CefLocalStorage folders.
  void AddCacheFolders();
  // Adds one folder (ending with a separator); a folder already listed is skipped.
  void AddFolder(const std::u16string& folder);

  int64_t TotalSize() const;
  std::u16string FormatTotalSize() const;
  // What the teacher is told on asking for a cleaning: the cache's size, and
  // that it goes at the next exit.
  std::u16string CleaningNotice() const;
  void Clean() const;
  // Cleans when the cache reached its limit or the date has come, then moves
  // the date on by the frequency.
  void CleanIfDue();

  const std::vector<std::u16string>& folders() const { return folders_; }

private:
  std::vector<std::u16string> folders_;
};

// Deletes and re-creates the folder when it exists as a directory.
void CleanCacheFolder(const std::u16string& folder);

// Byte count as "%.2lf KB", "%.2lf MB" or "%.2lf GB".
std::u16string FormatCacheSize(int64_t bytes);
