/*
 * Checks a small key-value cache kept as a JSON file in a data folder, whose "auth" and "token"
 * values go to a secret store while the file holds only empty members for them. The fixture joins
 * the cache to a temporary folder and an in-memory store, and tests look at both sides: what the
 * cache returns and what the file or store really holds. Further tests cover damaged files,
 * changes of folder, parallel writers and a desktop store without its service.
 */
#include "ui_kit/cef_data_cache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <json/value.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "tests/support/memory_secret_store.h"
#include "ui_kit/secret_store.h"

namespace {

class CefDataCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    cache_.SetDataDir(dir_.path().toStdU16String() + u"/");
    cache_.SetSecretStore(store_);
  }

  std::string FileText() const {
    std::string text;
    ReadFileToString(cache_.GetFilePath(), text);
    return text;
  }

  Json::Value FileObject() const {
    Json::Value root;
    // A file that does not parse is reported here, but the test goes on with whatever root holds.
    EXPECT_TRUE(ParseJson(FileText(), &root));
    return root;
  }

  void WriteFile(const std::string& text) { WriteStringToFile(cache_.GetFilePath(), text); }

  QTemporaryDir dir_;
  // The cache and the test share this store, so a test can make it unavailable or count its
  // secrets while the cache uses it.
  std::shared_ptr<MemorySecretStore> store_ = std::make_shared<MemorySecretStore>();
  CefDataCache cache_;
};

TEST_F(CefDataCacheTest, ReadingWithoutFileGivesEmptyAndCreatesNothing) {
  EXPECT_EQ(cache_.GetValue("token"), "");
  EXPECT_EQ(cache_.GetValue("page"), "");
  EXPECT_FALSE(FilePathExists(cache_.GetFilePath(), false));
}

TEST_F(CefDataCacheTest, CredentialsGoToSecretStoreAndFileKeepsEmptyMembers) {
  cache_.SetValue("auth", "A-123");
  cache_.SetValue("token", "T-456");
  const Json::Value root = FileObject();
  // Member names come back sorted by name, not in the order they were set.
  EXPECT_EQ(root.getMemberNames(), (std::vector<std::string>{"auth", "token"}));
  EXPECT_EQ(root["auth"].asString(), "");
  EXPECT_EQ(root["token"].asString(), "");
  EXPECT_EQ(FileText().find("A-123"), std::string::npos);
  EXPECT_EQ(cache_.GetValue("auth"), "A-123");
  EXPECT_EQ(cache_.GetValue("token"), "T-456");
}

TEST_F(CefDataCacheTest, WithoutSecretStoreCredentialsAreNotKept) {
  store_->available = false;
  cache_.SetValue("auth", "A-123");
  // The value is lost rather than written to the file as a fallback, which the next check
  // confirms.
  EXPECT_EQ(cache_.GetValue("auth"), "");
  EXPECT_EQ(FileText().find("A-123"), std::string::npos);
  // Having no store at all is allowed and acts like an unavailable one.
  cache_.SetSecretStore(nullptr);
  cache_.SetValue("token", "T");
  EXPECT_EQ(cache_.GetValue("token"), "");
}

TEST_F(CefDataCacheTest, SetValueKeepsOtherMembersAndReplacesOwn) {
  cache_.SetValue("page", "home");
  cache_.SetValue("lang", "zh");
  cache_.SetValue("page", "bills");
  EXPECT_EQ(cache_.GetValue("page"), "bills");
  EXPECT_EQ(cache_.GetValue("lang"), "zh");
  // The exact text shows that "page" was replaced in place of being added twice, and that members
  // are written in name order although "page" was set first.
  EXPECT_EQ(FileText(), "{\n   \"lang\" : \"zh\",\n   \"page\" : \"bills\"\n}\n");
}

TEST_F(CefDataCacheTest, UnusableFileIsReplacedByNewObject) {
  // These are plain text, two valid JSON values that are not objects, and an object cut short.
  // Each reads as empty and gives way to a new object on the next write.
  const char* contents[] = {"not json at all", "[1, 2]", "\"text\"", "{\"page\": "};
  for (const char* text : contents) {
    WriteFile(text);
    EXPECT_EQ(cache_.GetValue("page"), "") << text;
    cache_.SetValue("page", "home");
    EXPECT_EQ(FileObject().getMemberNames(), std::vector<std::string>{"page"}) << text;
  }
}

TEST_F(CefDataCacheTest, TextEndsAtFirstNulAndNonStringsReadEmpty) {
  const char text[] = "{\"page\":\"home\",\"n\":5}\0garbage";
  // The size drops only the literal's own final NUL, so the inner NUL and the garbage after it do
  // reach the file.
  WriteFile(std::string(text, sizeof(text) - 1));
  EXPECT_EQ(cache_.GetValue("page"), "home");
  EXPECT_EQ(cache_.GetValue("n"), "");
}

TEST_F(CefDataCacheTest, CredentialsLeftInTheClearAreNeitherTrustedNorKept) {
  WriteFile("{\"auth\":\"old\",\"token\":\"older\",\"page\":\"home\"}");
  EXPECT_EQ(cache_.GetValue("auth"), "");
  // Writing an unrelated member is enough to blank both credentials in the file.
  cache_.SetValue("page", "bills");
  const Json::Value root = FileObject();
  EXPECT_EQ(root["auth"].asString(), "");
  EXPECT_EQ(root["token"].asString(), "");
  EXPECT_EQ(root["page"].asString(), "bills");
}

TEST_F(CefDataCacheTest, FileIsOwnerOnly) {
  cache_.SetValue("page", "home");
  struct stat info {};
  ASSERT_EQ(
      stat(QFile::encodeName(QString::fromStdU16String(cache_.GetFilePath())).constData(), &info),
      0);
  // The mask 0077 covers every permission bit of group and others; one such bit left on would make
  // the result non-zero.
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(CefDataCacheTest, OtherFolderHasItsOwnFile) {
  cache_.SetValue("page", "home");
  QTemporaryDir other;
  // This folder is passed without a final slash, yet the file must land inside it, as the last
  // check shows.
  cache_.SetDataDir(other.path().toStdU16String());
  EXPECT_EQ(cache_.GetValue("page"), "");
  cache_.SetValue("page", "bills");
  cache_.SetDataDir(dir_.path().toStdU16String() + u"/");
  EXPECT_EQ(cache_.GetValue("page"), "home");
  EXPECT_TRUE(QFile::exists(other.path() + "/_db_cef_data.dat"));
}

TEST_F(CefDataCacheTest, OtherFolderHasItsOwnCredentials) {
  cache_.SetValue("auth", "A-first");
  cache_.SetValue("token", "T-first");
  QTemporaryDir other;
  cache_.SetDataDir(other.path().toStdU16String());
  EXPECT_EQ(cache_.GetValue("auth"), "");
  EXPECT_EQ(cache_.GetValue("token"), "");
  cache_.SetValue("auth", "A-other");
  EXPECT_EQ(cache_.GetValue("auth"), "A-other");
  // Secrets are kept apart by folder, so both spellings of one folder have to lead to the same
  // ones.
  cache_.SetDataDir(dir_.path().toStdU16String());
  EXPECT_EQ(cache_.GetValue("auth"), "A-first")
      << "the same folder, written without the final slash";
  EXPECT_EQ(cache_.GetValue("token"), "T-first");
  // The three are "auth" and "token" of the first folder and "auth" of the other; the reads of
  // missing values added none.
  EXPECT_EQ(store_->secrets.size(), 3u);
}

TEST_F(CefDataCacheTest, ChangesFromThreadsAtOnceAreAllKept) {
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by copy because the loop goes on changing it while the threads
    // run.
    writers.emplace_back([this, t] {
      for (int k = 0; k < kKeysEach; ++k) {
        cache_.SetValue("w" + std::to_string(t) + "_" + std::to_string(k), "v");
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  // Each write has to keep the members already in the file. Two writers working from the same old
  // content would lose a key, and the count would fall below 4 * 25 = 100.
  EXPECT_EQ(FileObject().getMemberNames().size(), static_cast<size_t>(kThreads * kKeysEach));
}

// Tests and CI run without a secret service: the desktop store then keeps
// nothing, and says so at once.
TEST(KeychainSecretStoreTest, WithoutSecretServiceKeepsNothing) {
  // The variable belongs to the whole process, so it is put back at the end for the tests that
  // follow.
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vexa-tea-test-bus");
  KeychainSecretStore store("vexa-tea-test");
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(store.WriteSecret("k", "v"));
  // A failed read must leave the caller's value as it was.
  std::string value = "untouched";
  EXPECT_FALSE(store.ReadSecret("k", &value));
  EXPECT_EQ(value, "untouched");
  // The 5000 ms cover the write and the read together, so neither may sit waiting for a bus that
  // is not there.
  EXPECT_LT(timer.elapsed(), 5000);
  // An empty result also stands for a variable that was not set, and setting it to empty would not
  // restore that.
  if (saved.isEmpty()) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  } else {
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
  }
}

}  // namespace
