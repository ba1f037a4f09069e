/*
 * Checks how a remembered account is split in two: the account name goes into a file as Base64 of
 * JSON text, the password into the secret store. The fixture installs a fresh in-memory store for
 * each test, and its Save and Load helpers start from an empty JSON root, so what comes back was
 * really stored. A separate test covers how a captcha result turns into request headers.
 */
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "login/saved_account.h"
#include "login/verify_code.h"
#include "platform/nbase/base64.h"
#include "tests/foundation/scoped_data_home.h"
#include "tests/login/memory_secret_store.h"

namespace {

class SavedAccountTest : public ::testing::Test {
protected:
  SavedAccountTest() { SetSavedAccountSecretStore(store_); }
  // The store is set for the whole process, so it is taken out again before the next test.
  ~SavedAccountTest() override { SetSavedAccountSecretStore(nullptr); }

  static std::string FileText() {
    std::string text;
    ReadFileToString(GetSavedAccountFilePath(), text);
    return text;
  }
  static void WriteFile(const std::string& bytes) {
    // The folder may not exist yet, as nothing has been loaded or saved before the first write.
    CreateDirectoryRecursive(GetAppDataDir());
    WriteStringToFile(GetSavedAccountFilePath(), bytes);
  }
  static std::pair<std::string, std::string> Load() {
    Json::Value root;
    LoadSavedAccount(root);
    std::string account;
    std::string pwd;
    GetSavedAccount(root, account, pwd);
    return {account, pwd};
  }
  static void Save(const std::string& account, const std::string& pwd) {
    Json::Value root;
    SaveAccount(root, SavedAccount{account, pwd});
  }

  ScopedDataHome home_;
  std::shared_ptr<MemorySecretStore> store_ = std::make_shared<MemorySecretStore>();
};

TEST_F(SavedAccountTest, RoundTripKeepsThePasswordOutOfTheFile) {
  const std::string password = "密码-p@ss";
  Save("13800138000", password);
  std::string decoded;
  ASSERT_TRUE(nbase::Base64Decode(FileText(), &decoded));
  // The pwd field stays in the file but is empty; the password is in the store alone.
  EXPECT_EQ(decoded, "{\n   \"account\" : \"13800138000\",\n   \"pwd\" : \"\"\n}\n");
  EXPECT_EQ(FileText().find("p@ss"), std::string::npos);
  EXPECT_EQ(Load(), std::make_pair(std::string("13800138000"), password));
  struct stat info {};
  ASSERT_EQ(stat(NativePath(GetSavedAccountFilePath()).c_str(), &info), 0);
  // The mask 077 covers the group and other bits, so mode 0600 gives 0 and passes, while 0644
  // gives 044 and fails.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SavedAccountTest, UnusableFilesReadAsNothingRemembered) {
  std::string good;
  nbase::Base64Encode("{\n   \"account\" : \"13800138000\",\n   \"pwd\" : \"\"\n}\n", &good);
  std::string array;
  nbase::Base64Encode("[1, 2]", &array);
  std::string number;
  nbase::Base64Encode("{\"account\": 13800138000, \"pwd\": \"x\"}", &number);
  // The key joins the file name, pwd and the account. With a password in place, an empty result
  // below can come only from the rejected file.
  store_->WriteSecret("login_.dat pwd 13800138000", "kept");
  // Each of these must read as no account at all. Cutting one character from the good text, for
  // example, leaves a length one short of a multiple of four.
  const std::pair<const char*, std::string> cases[] = {
      {"line break after the text", good + "\n"},
      {"length not a multiple of four", good.substr(1)},
      {"not Base64", "!!!!"},
      {"an array", array},
      {"a number as account", number},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    WriteFile(c.second);
    EXPECT_EQ(Load(), std::make_pair(std::string(), std::string())) << c.first;
  }
  WriteFile(good);
  // The untouched text reads back with the stored password, which shows that the cases above
  // failed because of their changes.
  EXPECT_EQ(Load(), std::make_pair(std::string("13800138000"), std::string("kept")));
}

TEST_F(SavedAccountTest, MissingFileCreatesTheFolderAndEmptySaveForgets) {
  EXPECT_EQ(Load(), std::make_pair(std::string(), std::string()));
  EXPECT_TRUE(FilePathExists(GetAppDataDir(), true));
  Save("13800138000", "secret");
  Save("", "");
  EXPECT_EQ(Load(), std::make_pair(std::string(), std::string()));
  // The forgotten account's password is gone from the store too.
  std::string kept;
  ASSERT_TRUE(store_->ReadSecret("login_.dat pwd 13800138000", &kept));
  // Forgetting overwrites the password with an empty value and leaves the key in place, so the
  // read above still succeeds.
  EXPECT_EQ(kept, "");
}

// With no store the account is still remembered and the password is dropped, not written to the
// file instead.
TEST_F(SavedAccountTest, WithoutSecretStoreThePasswordIsNotKept) {
  SetSavedAccountSecretStore(nullptr);
  Save("13800138000", "secret");
  EXPECT_EQ(FileText().find("secret"), std::string::npos);
  EXPECT_EQ(Load(), std::make_pair(std::string("13800138000"), std::string()));
}

// The four headers are present whatever the input. A number becomes its text, so 7 gives "7",
// while a missing or nested value gives an empty header.
TEST(VerifyCodeTest, CaptchaResultBecomesTheFourHeaders) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> headers;
  };
  const Case cases[] = {
      {R"({"geetest_challenge":"c","geetest_validate":"v","geetest_seccode":"s","gt-id":7})",
       {{"gt-challenge", "c"}, {"gt-id", "7"}, {"gt-seccode", "s"}, {"gt-validate", "v"}}},
      {"{}", {{"gt-challenge", ""}, {"gt-id", ""}, {"gt-seccode", ""}, {"gt-validate", ""}}},
      {"not json", {{"gt-challenge", ""}, {"gt-id", ""}, {"gt-seccode", ""}, {"gt-validate", ""}}},
      {R"(["geetest_challenge"])",
       {{"gt-challenge", ""}, {"gt-id", ""}, {"gt-seccode", ""}, {"gt-validate", ""}}},
      {R"({"geetest_challenge":{"a":1},"gt-id":"i"})",
       {{"gt-challenge", ""}, {"gt-id", "i"}, {"gt-seccode", ""}, {"gt-validate", ""}}},
  };
  for (const Case& c : cases) {
    // The instance is shared by the cases, so each call must replace the headers of the one
    // before; leftovers of the first case would show in the second.
    VerifyCode::GetInstance()->SetGeetestParam(c.text);
    EXPECT_EQ(VerifyCode::GetInstance()->GetHeaders(), c.headers) << c.text;
  }
}

}  // namespace
