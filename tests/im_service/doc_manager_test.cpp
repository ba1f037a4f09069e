/*
 * Tests DocManager with its SDK functions replaced by lambdas that record each request and its
 * callbacks. A test asks for a page or an upload, plays the SDK by running the recorded callback,
 * and then checks the answers, the requests and the files below a temporary folder. Download and
 * cache answers arrive asynchronously, so those tests collect them in Heard and wait, while upload
 * and observer callbacks are checked right after the call that triggers them. The manager is a
 * singleton, so whatever a test leaves pending in it would reach the next one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <json/value.h>

#include <string>
#include <vector>

#include "im/service/manager/doc_manager.h"
#include "im_driver_fixture.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_tools.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::DocManager;

// The manager gives paths as UTF-16, while the expected ones are built as UTF-8.
std::string Text(const std::u16string& path) {
  return QString::fromStdU16String(path).toStdString();
}

// The page cache below a folder of the test's own, and the SDK calls the
// manager makes, answered by the test.
class DocManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The returned buffer has to go back through nim_global_free_buf, so it is copied first. The
    // folder is a process-wide setting, and TearDown restores it from the copy.
    char* old_dir = nim_tool_get_local_appdata_dir();
    old_data_dir_ = old_dir;
    nim_global_free_buf(old_dir);
    nim_global_set_app_data_dir((folder_.path() + "/").toStdString().c_str());
    DocManager::Sdk sdk;
    sdk.get_page_url = [](const std::string& prefix, int type, int quality, int page) {
      return prefix == "none" ? std::string()
                              : prefix + "/" + std::to_string(type) + "/" +
                                    std::to_string(quality) + "/" + std::to_string(page);
    };
    // Nothing is fetched. The URL and its callback get the same index in the two vectors, and
    // FinishDownload uses that index to answer later, in whatever order the test wants.
    sdk.download = [this](const std::string& url, const DocManager::DownloadCallback& done) {
      urls_.push_back(url);
      downloads_.push_back(done);
    };
    // Only the callbacks of the latest upload are kept, so a test can finish just one upload at a
    // time.
    sdk.upload = [this](const std::string& file, const std::string& extension,
                        const DocManager::UploadResultCallback& result,
                        const DocManager::UploadProgressCallback& progress) {
      uploads_.push_back({file, extension});
      upload_result_ = result;
      upload_progress_ = progress;
    };
    manager_->SetSdk(sdk);
  }
  void TearDown() override {
    // The lambdas from SetUp capture this fixture, and the manager outlives it, so they must be
    // replaced before the fixture goes.
    manager_->SetSdk(DocManager::Sdk());
    nim_global_set_app_data_dir(old_data_dir_.c_str());
  }

  // A document whose pages 1 to 5 can be downloaded: ready, with a URL prefix and a valid id.
  // Tests change one property to get a refusal.
  static nim::DocTransInfo Doc(const std::string& id, int pic_type = nim::kDocTransPicJpg) {
    nim::DocTransInfo info;
    info.id = id;
    info.pic_type = pic_type;
    info.state = DocManager::kStateReady;
    info.url_prefix = "https://docs/" + id;
    info.page_num = 5;
    return info;
  }

  // A finished download of the index-th request, from the UI-helper thread.
  void FinishDownload(size_t index, int code) {
    // The file is written for failure codes too, and its name carries the index, so "download_0"
    // in an answer shows that the path is the SDK's own and not one in the cache.
    const std::string file = (folder_.path() + QString("/download_%1").arg(index)).toStdString();
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("page");
    out.close();
    // The callback is copied into the task, which then does not depend on the vector. An index
    // without a request makes at throw.
    const auto done = downloads_.at(index);
    ASSERT_TRUE(RunOnUiHelper([done, code, file] { done(code, file, "call", "res"); }));
  }

  // The callback's answers, as "code path call res" with the path relative to the cache.
  DocManager::DownloadCallback Note(Heard<std::string>* heard) {
    const std::string root = (folder_.path() + "/").toStdString();
    // heard is a plain pointer and must live until the callback has run. Null is fine only where
    // no callback may come, as with refused pages.
    return [heard, root](int code, const std::string& path, const std::string& call,
                         const std::string& res) {
      const std::string shown = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
      heard->Add(std::to_string(code) + " " + shown + " " + call + " " + res);
    };
  }

  // Empty files are enough, since the tests count pages by their presence. QFile does not create
  // folders, so this relies on GetPagePath making the document's folder.
  void MakeCachedPages(const nim::DocTransInfo& info, int quality, const std::vector<int>& pages) {
    for (int page : pages) {
      QFile file(QString::fromStdU16String(manager_->GetPagePath(info, page, quality)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }

  QTemporaryDir folder_;
  std::string old_data_dir_;
  DocManager* manager_ = DocManager::GetInstance();
  std::vector<std::string> urls_;
  std::vector<DocManager::DownloadCallback> downloads_;
  std::vector<std::pair<std::string, std::string>> uploads_;
  DocManager::UploadResultCallback upload_result_;
  DocManager::UploadProgressCallback upload_progress_;
};

TEST_F(DocManagerTest, PageFilesAndKeysAreNamedByQualityPageAndKind) {
  const std::string root = (folder_.path() + "/doc_trans/").toStdString();
  // File and key put the numbers in opposite order: page 3 at quality 2 is "2-3.jpg" but
  // "3_2_doc1". A picture type other than JPG or PNG gives an empty path, as does an id that is
  // empty, ".." or contains a separator; the key is built regardless.
  const struct {
    const char* id;
    int pic_type;
    int page;
    int quality;
    std::string path;
    const char* key;
  } cases[] = {
      {"doc1", nim::kDocTransPicJpg, 3, 2, root + "doc1/2-3.jpg", "3_2_doc1"},
      {"doc1", nim::kDocTransPicPng, 12, 0, root + "doc1/0-12.png", "12_0_doc1"},
      {"doc1", 3, 1, 1, "", "1_1_doc1"},
      {"", nim::kDocTransPicJpg, 1, 1, "", "1_1_"},
      {"..", nim::kDocTransPicJpg, 1, 1, "", "1_1_.."},
      {"../escape", nim::kDocTransPicJpg, 1, 1, "", "1_1_../escape"},
      {"a\\b", nim::kDocTransPicJpg, 1, 1, "", "1_1_a\\b"},
  };
  for (const auto& c : cases) {
    const nim::DocTransInfo info = Doc(c.id, c.pic_type);
    EXPECT_EQ(Text(manager_->GetPagePath(info, c.page, c.quality)), c.path) << c.id;
    EXPECT_EQ(DocManager::PageKey(c.page, c.quality, c.id), c.key);
  }
  EXPECT_TRUE(QDir(QString::fromStdString(root + "doc1")).exists());
  // Asking for a path creates the folder of an accepted id, so this listing shows that the refused
  // ids left nothing behind.
  EXPECT_EQ(QDir(QString::fromStdString(root)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{"doc1"});
  // From doc_trans, "../escape" would lead here, one level above the cache.
  EXPECT_FALSE(QDir(folder_.path() + "/escape").exists());
}

TEST_F(DocManagerTest, OneDownloadServesEveryRequestOfAPageAndThenTheCacheAnswers) {
  const nim::DocTransInfo info = Doc("deck");
  Heard<std::string> heard;
  ASSERT_TRUE(manager_->DownloadPage(info, 3, 2, Note(&heard)));
  // The same page and quality are still pending, so this call joins the first download: it returns
  // true, yet urls_ keeps a single entry.
  ASSERT_TRUE(manager_->DownloadPage(
      info, 3, 2, [&](int code, const std::string&, const std::string&, const std::string&) {
        heard.Add("second " + std::to_string(code));
      }));
  ASSERT_EQ(urls_, (std::vector<std::string>{"https://docs/deck/10/2/3"}));
  FinishDownload(0, 200);
  ASSERT_TRUE(WaitUntil([&] { return heard.Size() == 2; }));
  // Both waiters are answered in the order they asked. The path is now the cache file, while the
  // call and res ids come through from the SDK.
  EXPECT_EQ(heard.Values(),
            (std::vector<std::string>{"200 doc_trans/deck/2-3.jpg call res", "second 200"}));
  // The finished file was moved into the cache, not copied.
  EXPECT_FALSE(QFile::exists(folder_.path() + "/download_0"));

  Heard<std::string> cached;
  ASSERT_TRUE(manager_->DownloadPage(info, 3, 2, Note(&cached)));
  ASSERT_TRUE(WaitUntil([&] { return cached.Size() == 1; }));
  // No SDK call took part, so call and res are empty, which leaves the two spaces at the end of
  // the line.
  EXPECT_EQ(cached.Values()[0], "200 doc_trans/deck/2-3.jpg  ");
  EXPECT_EQ(urls_.size(), 1u);
}

TEST_F(DocManagerTest, FailedDownloadAnswersEveryWaiterAndTheNextRequestTriesAgain) {
  const nim::DocTransInfo info = Doc("broken");
  Heard<std::string> heard;
  ASSERT_TRUE(manager_->DownloadPage(info, 1, 0, Note(&heard)));
  ASSERT_TRUE(manager_->DownloadPage(info, 1, 0, Note(&heard)));
  FinishDownload(0, 404);
  ASSERT_TRUE(WaitUntil([&] { return heard.Size() == 2; }));
  // On failure nothing enters the cache, and the answer carries the path exactly as the SDK gave
  // it.
  EXPECT_EQ(heard.Values()[0], "404 download_0 call res");
  // The failure ended the pending entry, so this request starts a second download instead of
  // waiting on the first.
  ASSERT_TRUE(manager_->DownloadPage(info, 1, 0, Note(&heard)));
  EXPECT_EQ(urls_.size(), 2u);
  // The manager is process-wide: the retry ends here, not in a later test.
  FinishDownload(1, 200);
  ASSERT_TRUE(WaitUntil([&] { return heard.Size() == 3; }));
}

TEST_F(DocManagerTest, PagesThatCannotBeFetchedAreRefusedWithoutADownload) {
  // Returns a changed copy of a good document, so each case breaks one condition and a refusal can
  // be put down to it.
  auto with = [](auto change) {
    nim::DocTransInfo info = Doc("refused");
    change(info);
    return info;
  };
  // Pages count from 1. With page_num 5, both 0 and 6 are out of range, which tests the two ends.
  const struct {
    const char* name;
    nim::DocTransInfo info;
    int page;
  } cases[] = {
      {"page 0", Doc("refused"), 0},
      {"page past the end", Doc("refused"), 6},
      {"not converted", with([](nim::DocTransInfo& i) { i.state = nim::kDocTransConverting; }), 1},
      {"no prefix", with([](nim::DocTransInfo& i) { i.url_prefix.clear(); }), 1},
      {"no URL", with([](nim::DocTransInfo& i) { i.url_prefix = "none"; }), 1},
      {"empty id", with([](nim::DocTransInfo& i) { i.id.clear(); }), 1},
      {"id with separators", with([](nim::DocTransInfo& i) { i.id = "../../etc"; }), 1},
  };
  for (const auto& c : cases) {
    // The refusal is the return value alone. The null in Note would be dereferenced if the
    // callback were called as well.
    EXPECT_FALSE(manager_->DownloadPage(c.info, c.page, 1, Note(nullptr))) << c.name;
  }
  EXPECT_TRUE(urls_.empty());
}

TEST_F(DocManagerTest, PagesOfAnotherKindDownloadWithoutACacheFile) {
  Heard<std::string> heard;
  // Picture type 3 has no cache path, but that is no reason to refuse: the download goes ahead,
  // and the answer names the SDK's own file.
  ASSERT_TRUE(manager_->DownloadPage(Doc("raw", 3), 1, 1, Note(&heard)));
  FinishDownload(0, 200);
  ASSERT_TRUE(WaitUntil([&] { return heard.Size() == 1; }));
  EXPECT_EQ(heard.Values()[0], "200 download_0 call res");
}

TEST_F(DocManagerTest, CachedPagesAreCountedAndDeletedPerQuality) {
  const nim::DocTransInfo info = Doc("count");
  MakeCachedPages(info, 1, {1, 2, 4});
  Heard<std::string> heard;
  auto ask = [&](const nim::DocTransInfo& doc, int page) {
    // heard keeps all earlier answers, so the wait is for one more than before, and the last value
    // is the answer to this question.
    const size_t before = heard.Size();
    manager_->CheckPagesCached(doc, 1, page, [&heard](bool all, int count) {
      heard.Add(std::string(all ? "all " : "some ") + std::to_string(count));
    });
    EXPECT_TRUE(WaitUntil([&] { return heard.Size() == before + 1; }));
    return heard.Values().back();
  };
  nim::DocTransInfo huge = info;
  // The id is unchanged, so three page files do exist for it, yet the expected answer below is
  // "some 0" and not "some 3".
  huge.page_num = 1 << 30;
  // Page 0 asks about the whole document: 3 of its 5 pages are there, hence "some 3". A single
  // page gives "all 1" if cached, like page 2, and "some 0" if not, like page 3.
  EXPECT_EQ(ask(info, 0), "some 3");
  EXPECT_EQ(ask(info, 2), "all 1");
  EXPECT_EQ(ask(info, 3), "some 0");
  EXPECT_EQ(ask(huge, 0), "some 0");
  EXPECT_EQ(ask(Doc("count", 3), 0), "some 0");
  EXPECT_EQ(ask(Doc("elsewhere"), 0), "some 0");
  MakeCachedPages(info, 1, {3, 5});
  EXPECT_EQ(ask(info, 0), "all 5");

  MakeCachedPages(info, 2, {1});
  manager_->DeleteDocCache(info, 1);
  // The deletion runs on the UI-helper thread, so the folder may be examined only after that
  // thread has caught up.
  ASSERT_TRUE(WaitForUiHelper());
  EXPECT_EQ(ask(info, 0), "some 0");
  const QString folder = QString::fromStdU16String(DocManager::DocFolder("count"));
  // Only quality 1 was deleted; the page of quality 2 keeps the folder alive until the next
  // deletion empties it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"2-1.jpg"});
  manager_->DeleteDocCache(info, 2);
  ASSERT_TRUE(WaitForUiHelper());
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(DocManagerTest, UploadsKeepTheirCallbacksUntilTheirResult) {
  const std::string key = manager_->UploadDoc("task1", "/tmp/deck.pdf", "讲义", 2);
  ASSERT_EQ(uploads_.size(), 1u);
  EXPECT_EQ(uploads_[0].first, "/tmp/deck.pdf");
  // Both sides are parsed, so the order of the members and the spacing do not matter.
  EXPECT_EQ(nim::ReadJsonObject(uploads_[0].second),
            nim::ReadJsonObject("{\"upload_type\": 1, \"name\": \"讲义\", \"source_type\": 2, "
                                "\"pic_type\": 10, \"doc_trans_ext\": \"\", \"continue_trans\": "
                                "true, \"task_id\": \"task1\"}"));
  EXPECT_EQ(manager_->GetUploadKey("task1"), key);
  // Callbacks can be set only for a key with a running upload; an unknown key gives false.
  EXPECT_FALSE(manager_->SetUploadCallbacks("other", nullptr, nullptr));

  std::vector<std::string> heard;
  ASSERT_TRUE(manager_->SetUploadCallbacks(
      key,
      [&](int code, const nim::UploadMediaResult& r) {
        heard.push_back(std::to_string(code) + r.url);
      },
      [&](int64_t done, int64_t total, const nim::ProgressData&) {
        heard.push_back(std::to_string(done) + "/" + std::to_string(total));
      }));
  nim::ProgressData progress;
  // The transfer's own id becomes known with the first progress call. From then on it leads to the
  // same key as the task id.
  progress.res_id = "transfer7";
  upload_progress_(0, 100, progress);
  EXPECT_EQ(manager_->GetUploadKey("transfer7"), key);
  upload_progress_(60, 100, progress);
  nim::UploadMediaResult result;
  // The leading space separates code and URL in the noted line, since the callback joins them
  // without one.
  result.url = " https://store/deck";
  upload_result_(200, result);
  EXPECT_EQ(heard, (std::vector<std::string>{"0/100", "60/100", "200 https://store/deck"}));
  // The result ended the upload, so its key no longer accepts callbacks, and the repeated result
  // below adds no fourth line.
  EXPECT_FALSE(manager_->SetUploadCallbacks(key, nullptr, nullptr));
  // Adding the two booleans counts the ids without a key: exactly one of them is forgotten with
  // the result, and the check leaves open which.
  EXPECT_EQ(manager_->GetUploadKey("task1").empty() + manager_->GetUploadKey("transfer7").empty(),
            1);
  upload_result_(200, result);
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(DocManagerTest, ObserversHearNotificationsListsAndDocumentsUntilRemoved) {
  std::vector<std::string> heard;
  ObserverRemover notify = manager_->RegNotifyCb([&](int code, const nim::DocTransInfo& info) {
    heard.push_back(std::to_string(code) + info.id);
  });
  ObserverRemover list =
      manager_->RegInfoListCb([&](int count, const std::vector<nim::DocTransInfo>& infos) {
        heard.push_back("list " + std::to_string(count) + " " + std::to_string(infos.size()));
      });
  // The return value tells whether an observer for documents took the call; none is registered
  // yet.
  EXPECT_FALSE(manager_->NotifyDocInfo(Doc("d")));
  ObserverRemover doc = manager_->RegDocInfoCb(
      [&](const nim::DocTransInfo& info) { heard.push_back("doc " + info.id); });
  manager_->OnDocTransNotify(200, Doc("d"));
  manager_->OnGetInfoList(200, 7, {Doc("a"), Doc("b")});
  // A list with a failure code is not passed on, so only "list 7 2" is expected: the reported
  // count 7, then the two entries received.
  manager_->OnGetInfoList(500, 7, {Doc("a")});
  EXPECT_TRUE(manager_->NotifyDocInfo(Doc("d")));
  // After the three removals the same notifications must add no line, and NotifyDocInfo reports
  // false again.
  notify();
  list();
  doc();
  manager_->OnDocTransNotify(200, Doc("d"));
  EXPECT_FALSE(manager_->NotifyDocInfo(Doc("d")));
  EXPECT_EQ(heard, (std::vector<std::string>{"200d", "list 7 2", "doc d"}));
}

}  // namespace
