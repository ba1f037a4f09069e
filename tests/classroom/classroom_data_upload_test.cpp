/*
 * Runs the upload of classroom data files against a real temporary folder and a scripted service.
 * A pushed name goes through compression, a token request, the upload and the registration, and
 * the source file is deleted only when the last step succeeds. The ports log their calls in
 * events_ and answer at once from answers_, while the steps the uploader posts wait in steps_
 * until Pump runs them. That lets a test look at the state between queueing and running.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom_data_upload.h"
#include "foundation/gzip_file.h"

namespace {

// A fixed clock makes the archive names predictable, since this number is part of them.
constexpr int64_t kNowMs = 1765000000123;

// How the service and the cloud store answer for one item id.
struct ItemAnswers {
  // The cases below fill this struct by position, as in {true, true, "-"}, so the order of the
  // fields must not change. Fields left out keep the answer that lets the file through.
  bool token = true;
  bool upload = true;
  std::string url_suffix = "";  // appended to the key; "-" gives an empty URL
  bool registered = true;
  bool may_upload = true;
};

// Owns the folder, the scripted answers and the uploader. The uploader is held by pointer so that
// a test can destroy it while steps are still waiting.
class ClassroomDataUploadTest : public ::testing::Test {
protected:
  ClassroomDataUploadTest() : upload_(std::make_unique<ClassroomDataUpload>(MakePorts())) {}

  ClassroomDataUpload::Ports MakePorts() {
    ClassroomDataUpload::Ports ports;
    ports.folder = [this] { return (dir_.path() + "/").toStdU16String(); };
    ports.now_ms = [] { return kNowMs; };
    // Steps are stored and not run here, so Push returns before any work is done and IsBusy can be
    // checked in between.
    ports.post_chain = [this](std::function<void()> step) { steps_.push_back(std::move(step)); };
    ports.request_token = [this](const std::string& name, ClassroomDataUpload::TokenDone done) {
      events_.push_back("token " + name);
      // Looking up an item that has no entry creates one with the default answers, so tests set
      // only the answers that differ.
      const bool ok = AnswersFor(name).token;
      done(ok, ok ? "https://store.example/" : "", ok ? "upload-token" : "");
    };
    ports.upload = [this](const std::string& key, const std::u16string& path,
                          const std::string& token, const std::string& base_url,
                          ClassroomDataUpload::UploadDone done) {
      events_.push_back("upload " + key);
      // The content has to be read now, because the archive is gone by the time the test can look.
      uploaded_[key] = ReadFileBytes(path);
      EXPECT_EQ(token, "upload-token");
      const ItemAnswers& answers = AnswersFor(key);
      // Success and address are answered separately, which allows an upload that reports success
      // but gives an empty address.
      done(answers.upload, answers.url_suffix == "-" ? "" : base_url + key + answers.url_suffix);
    };
    ports.register_data = [this](const std::string& item_id, const std::string& key,
                                 const std::string& url, ClassroomDataUpload::Done done) {
      events_.push_back("register " + item_id + " " + key + " " + url);
      done(answers_[item_id].registered);
    };
    ports.can_upload = [this](const std::string& item_id, ClassroomDataUpload::Done done) {
      events_.push_back("may " + item_id);
      done(answers_[item_id].may_upload);
    };
    return ports;
  }

  // The answers for the item id of a compressed name "download=T_ITEM_COUNT_tea.gz".
  ItemAnswers& AnswersFor(const std::string& gz_name) {
    // In "download=1765000000123_123_4_tea.gz" the first underscore is at 22, so the item starts
    // at 23, and the next underscore at 26 ends it, giving "123".
    const size_t start = gz_name.find('_') + 1;
    return answers_[gz_name.substr(start, gz_name.find('_', start) - start)];
  }

  void WriteDataFile(const QString& name, const QByteArray& content = "records") {
    QFile file(dir_.filePath(name));
    // An ASSERT in a helper returns from the helper only. The test itself would go on without the
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  bool Exists(const QString& name) { return QFile::exists(dir_.filePath(name)); }

  // Runs the chain's posted steps until it rests.
  void Pump() {
    while (!steps_.empty()) {
      // The step is moved out and erased before it runs, because running it may post further steps
      // into the same vector and so invalidate a reference to its first element.
      std::function<void()> step = std::move(steps_.front());
      steps_.erase(steps_.begin());
      step();
    }
  }

  QStringList Archives() { return QDir(dir_.path()).entryList({"*.gz"}, QDir::Files); }

  // The folder and its files vanish with the fixture, so tests do not see one another's leftovers.
  QTemporaryDir dir_;
  std::map<std::string, ItemAnswers> answers_;
  std::vector<std::function<void()>> steps_;
  std::vector<std::string> events_;
  std::map<std::string, std::string> uploaded_;
  // Declared last, so the members its ports reach through this exist before it and outlive it.
  std::unique_ptr<ClassroomDataUpload> upload_;
};

// A valid name has an item id, a lesson count and one more number before "tea.txt". Signs,
// letters, percent escapes and non-ASCII digits are refused because the item id ends up in archive
// names and request paths.
TEST(ClassroomDataFileName, OnlyFourPiecesOfDecimalNumbers) {
  struct Case {
    const char16_t* name;
    bool ok;
    const char* item;
    const char* count;
  };
  const Case cases[] = {
      {u"123_4_99_tea.txt", true, "123", "4"},
      {u"123__4_5_tea.txt", true, "123", "4"},  // the empty piece is dropped
      {u"notes.doc", false, "", ""},
      {u"1_2_tea.txt", false, "", ""},
      {u"1_2_3_4_tea.txt", false, "", ""},
      {u"12a_4_99_tea.txt", false, "", ""},
      {u"-1_4_99_tea.txt", false, "", ""},
      {u"1%2F_4_99_tea.txt", false, "", ""},
      {u"\uff11_4_99_tea.txt", false, "", ""},  // a full-width digit
      {u"123_4_99_tea.txt.gz", false, "", ""},
      {u"_tea.txt", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(QString::fromStdU16String(c.name).toStdString()));
    ClassroomDataUpload::NameParts parts;
    ASSERT_EQ(ClassroomDataUpload::ParseDataFileName(c.name, &parts), c.ok);
    if (c.ok) {
      EXPECT_EQ(parts.itemId, c.item);
      EXPECT_EQ(parts.lessonCount, c.count);
    }
  }
}

TEST_F(ClassroomDataUploadTest, CompressesUploadsAndRegistersThenDeletesBothFiles) {
  // One record: length 12, 5 ms after entry, the text "ab;c".
  const std::string record = std::string("\x0c\0\0\0\x05\0\0\0", 8) + "ab;c";
  // The size is passed explicitly because the record contains zero bytes, at which a plain C
  // string would end. Its length field 12 counts the two 4-byte numbers and the 4 bytes of text.
  WriteDataFile("123_4_99_tea.txt", QByteArray(record.data(), static_cast<int>(record.size())));
  upload_->Push(u"123_4_99_tea.txt");
  EXPECT_TRUE(upload_->IsBusy());
  Pump();
  // The name is built from the clock, the item id 123 and the lesson count 4. The 99 of the source
  // name does not appear in it.
  const std::string gz = "download=1765000000123_123_4_tea.gz";
  EXPECT_EQ(events_, (std::vector<std::string>{"token " + gz, "upload " + gz,
                                               "register 123 4 https://store.example/" + gz}));
  // The comparison is with the original record, so a change to its bytes on the way through the
  // archive would show.
  EXPECT_EQ(uploaded_[gz], record);
  EXPECT_FALSE(Exists("123_4_99_tea.txt"));
  EXPECT_TRUE(Archives().isEmpty());
  EXPECT_FALSE(upload_->IsBusy());
}

// A failing file must neither be lost nor hold up the next one. The first file breaks at a
// different step in each case, and the second has to be registered regardless.
TEST_F(ClassroomDataUploadTest, AFileFailingAtAnyStepStaysAndTheChainGoesOn) {
  struct Case {
    const char* name;
    QString file;
    bool write;
    ItemAnswers answers;
  };
  const std::vector<Case> cases = {
      {"unreadable", "11_1_5_tea.txt", false, {}},
      {"badly named", "11_x_5_tea.txt", true, {}},
      {"not a data file", "notes.doc", true, {}},
      {"no token", "11_1_5_tea.txt", true, {false}},
      {"upload fails", "11_1_5_tea.txt", true, {true, false}},
      {"upload gives no address", "11_1_5_tea.txt", true, {true, true, "-"}},
      {"registration refused", "11_1_5_tea.txt", true, {true, true, "", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    answers_.clear();
    // Only item 11 gets the scripted answers. Item 22 falls back to the defaults and passes.
    answers_["11"] = c.answers;
    if (c.write) {
      WriteDataFile(c.file);
    }
    WriteDataFile("22_3_7_tea.txt");
    upload_->Push(c.file.toStdU16String());
    upload_->Push(u"22_3_7_tea.txt");
    Pump();
    // Stops the case here when nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(),
              "register 22 3 https://store.example/download=1765000000123_22_3_tea.gz");
    EXPECT_FALSE(Exists("22_3_7_tea.txt"));
    // For the unreadable case the file was not written at all, so its absence is expected. In the
    // other cases the source stays while its archive is still removed.
    EXPECT_EQ(Exists(c.file), c.write);  // kept for the next start-up
    EXPECT_TRUE(Archives().isEmpty());
    EXPECT_FALSE(upload_->IsBusy());
    // The cases share one folder, and a file left here would make a later case with the same name
    // start from the wrong state.
    QFile::remove(dir_.filePath(c.file));
  }
}

TEST_F(ClassroomDataUploadTest, NamesQueuedWhileRunningGoInOrderEachAfterThePreviousUpload) {
  for (const char* name : {"1_1_1_tea.txt", "2_1_1_tea.txt", "3_1_1_tea.txt"}) {
    WriteDataFile(name);
  }
  upload_->Push(u"1_1_1_tea.txt");
  upload_->Push(u"2_1_1_tea.txt");
  upload_->Push(u"3_1_1_tea.txt");
  // Three names are queued but a single step is posted: Push starts a chain only when none is
  // running, and the chain takes the later names itself.
  EXPECT_EQ(steps_.size(), 1u);  // one chain
  Pump();
  std::vector<std::string> expected;
  for (const char* item : {"1", "2", "3"}) {
    const std::string gz = std::string("download=1765000000123_") + item + "_1_tea.gz";
    expected.push_back("token " + gz);
    expected.push_back("upload " + gz);
    expected.push_back(std::string("register ") + item + " 1 https://store.example/" + gz);
  }
  // Comparing the whole list shows that the files do not interleave: the token for item 2 is
  // requested only after item 1 is registered.
  EXPECT_EQ(events_, expected);
  // Idle again: a later name starts a new chain.
  WriteDataFile("4_1_1_tea.txt");
  upload_->Push(u"4_1_1_tea.txt");
  EXPECT_TRUE(upload_->IsBusy());
  Pump();
  EXPECT_FALSE(Exists("4_1_1_tea.txt"));
}

// Names are filtered before the service is asked. "draft_tea.txt" has no numbers and
// "9_1_5_tea.gz" is not a source file, so neither causes a question. A refused file stays on disk.
TEST_F(ClassroomDataUploadTest, StartUpScanQueuesOnlyDataFilesTheServiceStillTakes) {
  for (const char* name : {"7_2_99_tea.txt", "8_1_5_tea.txt", "draft_tea.txt", "9_1_5_tea.gz"}) {
    WriteDataFile(name);
  }
  answers_["7"].may_upload = false;
  std::vector<std::u16string> accepted;
  // The scan hands accepted names to the callback and uploads nothing itself, so no token event
  // appears below.
  upload_->ScanLeftovers([&accepted](const std::u16string& name) { accepted.push_back(name); });
  // Sorted so that the check does not depend on the order in which the folder is listed.
  std::sort(events_.begin(), events_.end());
  EXPECT_EQ(events_, (std::vector<std::string>{"may 7", "may 8"}));
  EXPECT_EQ(accepted, (std::vector<std::u16string>{u"8_1_5_tea.txt"}));
  EXPECT_TRUE(Exists("7_2_99_tea.txt"));
}

// The step posted by Push outlives the uploader in steps_. When it runs it must find the uploader
// gone and leave the file for another time.
TEST_F(ClassroomDataUploadTest, StepsAfterTheUploaderIsGoneDoNothing) {
  WriteDataFile("5_1_1_tea.txt");
  upload_->Push(u"5_1_1_tea.txt");
  upload_.reset();
  Pump();
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(Exists("5_1_1_tea.txt"));
}

}  // namespace
