/*
 * Checks two helpers for logs written by third-party libraries: the trimming of old files, driven
 * by a given clock and given creation times, and the signalling log, which is written only once it
 * has a path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

#include "diagnostics/log/log_third_party.h"

TEST(LogThirdParty, TrimsOnlyFilesOlderThanFiveDays) {
  QTemporaryDir dir;
  const std::u16string folder = dir.path().toStdU16String() + u"/";
  const int64_t now = 2000000000;
  // One file is a day old, the other six days, on either side of the five-day limit.
  const std::map<std::u16string, int64_t> born{{u"nim.log", now - 86400},
                                               {u"nim_tcp.log", now - 6 * 86400}};
  for (const auto& entry : born) {
    QFile file(QString::fromStdU16String(folder + entry.first));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(10000, 'x'));
  }
  // Files made by the test are new, so their ages are supplied here, looked up by the name after
  // the folder. False means that no creation time is known, as for the other files on the list.
  LogThirdParty::SetCreationReader([&](const std::u16string& path, int64_t* seconds) {
    const auto found = born.find(path.substr(folder.size()));
    if (found == born.end()) {
      return false;
    }
    *seconds = found->second;
    return true;
  });
  LogNim nim;
  nim.PrepareLogFiles(folder);
  ASSERT_EQ(nim.Files().size(), 8u);
  nim.TrimOldFiles(2048, now);
  // The reader refers to local variables of this test and must be removed before they go.
  LogThirdParty::SetCreationReader(nullptr);
  EXPECT_EQ(QFile(QString::fromStdU16String(folder + u"nim.log")).size(), 10000);
  // The old file is cut down to the 2048 bytes given to TrimOldFiles, while the younger one keeps
  // its 10000.
  EXPECT_EQ(QFile(QString::fromStdU16String(folder + u"nim_tcp.log")).size(), 2048);
}

TEST(LogThirdParty, SignallingLineWithoutPathIsDropped) {
  QTemporaryDir dir;
  LogAgora agora;
  // Written before a path is set, this line is dropped for good and not kept for later.
  agora.WriteSdkLog("lost", 4);
  const std::u16string path = dir.filePath("AgoraSignalling.log").toStdU16String();
  agora.SetSignallingLogPath(path);
  agora.WriteSdkLog("login ok", 3);
  QFile file(QString::fromStdU16String(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  file.close();
  EXPECT_TRUE(text.endsWith("] login ok\n"));
  EXPECT_FALSE(text.contains("lost"));
  agora.DeleteSignallingLog();
  EXPECT_FALSE(QFile::exists(QString::fromStdU16String(path)));
}
