/*
 * Measures the listed cache folders and empties them when they have grown too large or their date
 * has come. Initialize fills in missing settings and the folder list, and has to run before
 * CleanIfDue, which with an empty list deletes nothing yet may still move the date. The limit,
 * frequency and next date live in the cache settings and outlast the run, while the list is built
 * anew in each.
 */
#include "foundation/cache_cleaner.h"

#include <QObject>
#include <algorithm>

#include "foundation/cache_settings.h"
#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"

namespace {

constexpr int kDefaultFrequencyDays = 3;
constexpr double kDefaultMaximumGigabytes = 3.0;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kKilobyte = 1024;
constexpr int64_t kMegabyte = 1024 * kKilobyte;
constexpr int64_t kGigabyte = 1024 * kMegabyte;

}  // namespace

CacheCleaner& CacheCleaner::GetInstance() {
  static CacheCleaner instance;
  return instance;
}

void CacheCleaner::Initialize() {
  // A date of 0 would count as long past and make the first exit clean. Setting the frequency also
  // sets the date, here three days ahead.
  if (GetCacheCleaningDate() == 0) {
    SetCacheCleaningFrequency(kDefaultFrequencyDays);
  }
  if (GetCacheMaximumSize() == 0.0) {
    SetCacheMaximumSize(kDefaultMaximumGigabytes);
  }
  AddCacheFolders();
}

void CacheCleaner::AddCacheFolders() {
  AddFolder(GetImFilesDir());
  AddFolder(GetFilesDir());
  AddFolder(GetUpdatesDir());
  AddFolder(GetCefLocalStorageDir());
}

void CacheCleaner::AddFolder(const std::u16string& folder) {
  // A settings page built again in the same run must not count a folder twice.
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
    folders_.push_back(folder);
  }
}

int64_t CacheCleaner::TotalSize() const {
  int64_t total = 0;
  for (const std::u16string& folder : folders_) {
    total += GetDirectorySize(folder);
  }
  return total;
}

std::u16string CacheCleaner::FormatTotalSize() const { return FormatCacheSize(TotalSize()); }

std::u16string CacheCleaner::CleaningNotice() const {
  return QObject::tr("MAIN_WINDOW_MSG_BOX_2_LEFT").toStdU16String() + FormatTotalSize() +
         QObject::tr("COMMON_PERIOD").toStdU16String() +
         QObject::tr("MAIN_WINDOW_MSG_BOX_2_RIGHT").toStdU16String();
}

void CacheCleaner::Clean() const {
  for (const std::u16string& folder : folders_) {
    CleanCacheFolder(folder);
  }
}

void CacheCleaner::CleanIfDue() {
  // Both sides are in MB: a limit of 3.0 GB becomes 3072. A size equal to the limit already
  // cleans.
  const double limit_mb = GetCacheMaximumSize() * 1024;
  const double size_mb = static_cast<double>(TotalSize()) / 1024 / 1024;
  if (size_mb < limit_mb && CacheCleaningNow() < GetCacheCleaningDate()) {
    return;
  }
  Clean();
  const int64_t days = GetCacheCleaningFrequency();
  // Counted from now, not from the old date, so periods missed while the program was not run do
  // not add up. With a frequency of 0 the next exit cleans again.
  SetCacheCleaningDate(CacheCleaningNow() + days * kSecondsPerDay);
}

void CleanCacheFolder(const std::u16string& folder) {
  // A folder that does not exist is not created here.
  if (!FilePathExists(folder, true)) {
    return;
  }
  // The folder itself goes with its content, so it is made again afterwards.
  DeleteDirectoryTree(folder);
  CreateDirectoryRecursive(folder);
}

std::u16string FormatCacheSize(int64_t bytes) {
  // Units step by 1024 and the thresholds are tested before rounding: 1536 bytes give "1.50 KB",
  // 1048576 give "1.00 MB", but 1048575 still give "1024.00 KB".
  if (bytes >= kGigabyte) {
    return FormatWString(u"%.2lf GB", static_cast<double>(bytes) / kGigabyte);
  }
  if (bytes >= kMegabyte) {
    return FormatWString(u"%.2lf MB", static_cast<double>(bytes) / kMegabyte);
  }
  return FormatWString(u"%.2lf KB", static_cast<double>(bytes) / kKilobyte);
}
