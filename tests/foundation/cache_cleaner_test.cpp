/*
 * Tests the cache cleaner with a clock the tests control, temporary folders and settings stored as
 * text. Cleaning is due when the stored date has come or when the folders together reach the size
 * limit. It empties the folders and sets the next date from the current time and the frequency in
 * days.
 */
#include "foundation/cache_cleaner.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/cache_settings.h"
#include "foundation/global_setting.h"
#include "scoped_data_home.h"

namespace {

constexpr int64_t kNow = 1700000000;
// Dates are in seconds and frequencies in days, so this converts between them.
constexpr int64_t kDay = 86400;

class CacheCleanerTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* key :
         {"cache_cleaning_date", "cache_cleaning_frequency", "cache_maximum_size"}) {
      // The settings belong to a singleton and outlive a test; empty text makes each test start as
      // if never configured.
      GlobalSetting::GetInstance()->SetString(key, "");
    }
    // Reads now_ at every call, so a test moves time by changing that field.
    SetCacheCleaningClock([this] { return now_; });
  }
  // The clock holds a pointer to this fixture, so it has to be dropped before the fixture is
  // destroyed.
  void TearDown() override { SetCacheCleaningClock(nullptr); }

  // Creates missing parents too. The path ends in a slash, which WriteFile() needs because it
  // simply appends the file name.
  std::u16string Folder(const char* name) {
    QDir(dir_.path()).mkpath(QString::fromLatin1(name));
    return (dir_.filePath(QString::fromLatin1(name)) + QLatin1Char('/')).toStdU16String();
  }

  void WriteFile(const std::u16string& folder, const char* name, qint64 size) {
    QFile file(QString::fromStdU16String(folder) + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing content, which keeps even a 512 MB file cheap. Opening with
    // WriteOnly has already cut an existing file to nothing, so a second call replaces it.
    ASSERT_TRUE(file.resize(size));
  }

  static bool IsEmptyFolder(const std::u16string& folder) {
    const QDir dir(QString::fromStdU16String(folder));
    // Hidden entries count as content, and a folder that does not exist is not an empty one.
    return dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // Settings saves and per-user folders go to a throw-away folder.
  ScopedDataHome home_;
  int64_t now_ = kNow;
  QTemporaryDir dir_;
};

}  // namespace

// The unit is picked from the exact byte count before rounding: 1048575 is one byte short of a
// megabyte, so it stays in KB and 1023.999 is shown as 1024.00.
TEST(CacheSizeTextTest, UnitsByMagnitude) {
  EXPECT_EQ(FormatCacheSize(0), u"0.00 KB");
  EXPECT_EQ(FormatCacheSize(1048575), u"1024.00 KB");
  EXPECT_EQ(FormatCacheSize(1048576), u"1.00 MB");
  EXPECT_EQ(FormatCacheSize(1073741823), u"1024.00 MB");
  EXPECT_EQ(FormatCacheSize(3221225472LL), u"3.00 GB");
}

TEST_F(CacheCleanerTest, SettingsAreStoredAsText) {
  SetCacheMaximumSize(3.0);
  EXPECT_EQ(GlobalSetting::GetInstance()->GetString("cache_maximum_size"), "3.000000");
  EXPECT_DOUBLE_EQ(GetCacheMaximumSize(), 3.0);
  SetCacheCleaningFrequency(7);
  EXPECT_EQ(GlobalSetting::GetInstance()->GetString("cache_cleaning_frequency"), "7");
  // Setting the frequency also sets the date: 1700000000 + 7 * 86400 = 1700604800. A frequency of
  // 0 therefore makes cleaning due at once.
  EXPECT_EQ(GetCacheCleaningDate(), kNow + 7 * kDay);
  SetCacheCleaningFrequency(0);
  EXPECT_EQ(GetCacheCleaningDate(), kNow);
}

// The whole text has to be a number: "12abc" is not taken as 12, and the leading space spoils "
// 3".
TEST_F(CacheCleanerTest, UnreadableSettingsReadAsZero) {
  GlobalSetting::GetInstance()->SetString("cache_cleaning_date", "12abc");
  GlobalSetting::GetInstance()->SetString("cache_cleaning_frequency", " 3");
  GlobalSetting::GetInstance()->SetString("cache_maximum_size", "lots");
  EXPECT_EQ(GetCacheCleaningDate(), 0);
  EXPECT_EQ(GetCacheCleaningFrequency(), 0);
  EXPECT_EQ(GetCacheMaximumSize(), 0.0);
}

TEST_F(CacheCleanerTest, InitializeWritesDefaultsOnlyWhenUnset) {
  CacheCleaner cleaner;
  cleaner.Initialize();
  EXPECT_EQ(GetCacheCleaningFrequency(), 3);
  EXPECT_EQ(GetCacheCleaningDate(), kNow + 259200);
  EXPECT_EQ(GlobalSetting::GetInstance()->GetString("cache_maximum_size"), "3.000000");

  // Date and size are judged separately. As a date is set, the empty frequency is left alone and
  // reads as 0, while a stored size of "0" counts as unset and becomes 3 again.
  GlobalSetting::GetInstance()->SetString("cache_cleaning_frequency", "");
  GlobalSetting::GetInstance()->SetString("cache_maximum_size", "0");
  SetCacheCleaningDate(kNow + 5);
  cleaner.Initialize();
  EXPECT_EQ(GetCacheCleaningDate(), kNow + 5);
  EXPECT_EQ(GetCacheCleaningFrequency(), 0);
  EXPECT_EQ(GlobalSetting::GetInstance()->GetString("cache_maximum_size"), "3.000000");
}

TEST_F(CacheCleanerTest, CacheFoldersAreListedOnceInOrder) {
  CacheCleaner cleaner;
  cleaner.AddCacheFolders();
  cleaner.AddCacheFolders();
  ASSERT_EQ(cleaner.folders().size(), 4u);
  const char16_t* endings[] = {u"im_files/", u"files/", u"updates/", u"CefLocalStorage/"};
  for (size_t i = 0; i < 4; ++i) {
    const std::u16string& folder = cleaner.folders()[i];
    const std::u16string ending = endings[i];
    // Without this check the unsigned subtraction below would wrap for a path shorter than its
    // ending.
    ASSERT_GE(folder.size(), ending.size());
    EXPECT_EQ(folder.compare(folder.size() - ending.size(), ending.size(), ending), 0);
  }
}

// The date reads as 0, long past, so cleaning is due; the frequency also reads as 0, so the new
// date is kNow itself.
TEST_F(CacheCleanerTest, NeverConfiguredCacheIsDueAtExit) {
  CacheCleaner cleaner;
  cleaner.CleanIfDue();
  EXPECT_EQ(GetCacheCleaningDate(), kNow);
}

// Neither reason applies: 1000 bytes are far below 1 GB, and the date is still one second ahead.
TEST_F(CacheCleanerTest, NothingHappensBeforeTheDateBelowTheLimit) {
  const std::u16string folder = Folder("im_files");
  WriteFile(folder, "a.bin", 1000);
  SetCacheMaximumSize(1.0);
  SetCacheCleaningDate(kNow + 1);
  CacheCleaner cleaner;
  cleaner.AddFolder(folder);
  EXPECT_EQ(cleaner.TotalSize(), 1000);
  cleaner.CleanIfDue();
  EXPECT_EQ(cleaner.TotalSize(), 1000);
  EXPECT_EQ(GetCacheCleaningDate(), kNow + 1);
}

TEST_F(CacheCleanerTest, DateThatHasComeCleansAndMovesOn) {
  const std::u16string files = Folder("files");
  const std::u16string nested = Folder("files/heads");
  WriteFile(files, "a.bin", 1000);
  WriteFile(nested, "b.bin", 2000);
  // This folder is never created. It must add nothing to the size and must not appear through
  // cleaning.
  const std::u16string missing =
      (dir_.filePath(QStringLiteral("updates")) + QLatin1Char('/')).toStdU16String();
  SetCacheMaximumSize(1.0);
  SetCacheCleaningFrequency(7);
  // Lands exactly on the date set by the line above, so a date equal to the current time already
  // counts as come.
  now_ += 7 * kDay;
  CacheCleaner cleaner;
  cleaner.AddFolder(files);
  cleaner.AddFolder(missing);
  EXPECT_EQ(cleaner.TotalSize(), 3000);
  EXPECT_EQ(cleaner.FormatTotalSize(), u"2.93 KB");
  cleaner.CleanIfDue();
  // The subfolder goes along with its file, but the cache folder itself stays.
  EXPECT_TRUE(IsEmptyFolder(files));
  EXPECT_FALSE(QDir(QString::fromStdU16String(missing)).exists());
  EXPECT_EQ(GetCacheCleaningDate(), now_ + 7 * kDay);
}

// 3000 / 1024 = 2.9297, shown as 2.93 KB. The expected text goes through tr() as well, so it does
// not depend on the language.
TEST_F(CacheCleanerTest, NoticeTellsTheCacheSize) {
  const std::u16string folder = Folder("files");
  WriteFile(folder, "a.bin", 3000);
  CacheCleaner cleaner;
  cleaner.AddFolder(folder);
  EXPECT_EQ(QString::fromStdU16String(cleaner.CleaningNotice()),
            QObject::tr("MAIN_WINDOW_MSG_BOX_2_LEFT") + "2.93 KB" + QObject::tr("COMMON_PERIOD") +
                QObject::tr("MAIN_WINDOW_MSG_BOX_2_RIGHT"));
}

TEST_F(CacheCleanerTest, CacheOfExactlyTheLimitIsCleaned) {
  const std::u16string folder = Folder("CefLocalStorage");
  SetCacheMaximumSize(0.5);
  SetCacheCleaningDate(kNow + kDay);
  // Written straight to the store, because SetCacheCleaningFrequency() would also overwrite the
  // date set above.
  GlobalSetting::GetInstance()->SetString("cache_cleaning_frequency", "2");
  CacheCleaner cleaner;
  cleaner.AddFolder(folder);

  // The limit of 0.5 GB is 536870912 bytes; with one byte less and the date a day ahead, nothing
  // is cleaned.
  WriteFile(folder, "big.bin", 512LL * 1024 * 1024 - 1);  // sparse
  cleaner.CleanIfDue();
  EXPECT_EQ(GetCacheCleaningDate(), kNow + kDay);

  WriteFile(folder, "big.bin", 512LL * 1024 * 1024);
  cleaner.CleanIfDue();
  EXPECT_TRUE(IsEmptyFolder(folder));
  // Counted from the current time, not from the old date, which would have given kNow + 3 * kDay.
  EXPECT_EQ(GetCacheCleaningDate(), kNow + 2 * kDay);
}
