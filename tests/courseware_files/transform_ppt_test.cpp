/*
 * Runs the converter from a deck or PDF to the finished list of page URLs, with its exporter,
 * token service, store and file dialog replaced by lambdas. The lambdas number their calls from 1
 * and record them, so a test can make one given call fail, cancel or wait. Uploads and progress
 * arrive on other threads, which is why the recorded lists are filled under mutex_. Convert starts
 * a run on the test's thread; the tests then wait for a result or for Idle, and Reupload carries
 * on a stopped run. TransformCancelFlag is global, so the fixture clears it before and after each
 * test.
 */
#include "courseware/transform_ppt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "tests/courseware_files/test_pdf.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

// This initialiser runs before the tests do, so the task threads are there when the first
// converter posts to them. Their delays follow a clock that the tests advance themselves.
const bool kConverterThreads =
    StartTaskThreadsOnTestClock(TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadUiHelper));

// Drives the converter through its steps with fake ports: a token service and
// a cloud store that answer as each test says.
class TransformPPTTest : public ::testing::Test {
protected:
  struct Upload {
    std::string key;
    int attempt;
  };

  TransformPPTTest() {
    TransformCancelFlag = false;
    TransformPPTPorts ports;
    // A successful export leaves a copy of the three-page PDF in the output folder, so a deck goes
    // on through the same rendering as a PDF. The deck's content is not looked at. pdf_ is filled
    // in further down the constructor, which is early enough because it is read when an export
    // runs.
    ports.exportDeck = [this](const std::u16string& deck, const std::u16string& folder,
                              const std::atomic<bool>&, std::u16string* pdf) {
      exported_.push_back(UTF16ToUTF8(deck));
      if (export_result_ == 0) {
        *pdf = folder + u"deck.pdf";
        QFile::copy(pdf_, QString::fromStdU16String(*pdf));
      }
      if (cancel_in_export_) {
        TransformCancelFlag = true;
      }
      return export_result_;
    };
    ports.requestToken = [this](const std::string& name, UploadTokenCallback done) {
      std::unique_lock<std::mutex> guard(mutex_);
      token_names_.push_back(name);
      // Requests are counted over the whole life of the fixture. With fail_token_at_ at 2 the
      // second request fails, and the repeat after Reupload is the third and succeeds.
      const bool fail = fail_token_at_ == static_cast<int>(token_names_.size());
      if (cancel_at_token_ == static_cast<int>(token_names_.size())) {
        TransformCancelFlag = true;
      }
      auto answer = [done, fail] {
        done(fail ? -1 : 0, u"", fail ? "" : "http://cdn.test/", fail ? "" : "token");
      };
      if (hold_tokens_) {
        held_tokens_.push_back(answer);
        return;
      }
      // The lock is given up before answering, because the answer may lead straight to an upload
      // or another token request, which take the same non-recursive mutex.
      guard.unlock();
      answer();
    };
    ports.upload = [this](const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
      std::unique_lock<std::mutex> guard(mutex_);
      uploads_.push_back(UTF16ToUTF8(info.key));
      const int attempt = static_cast<int>(uploads_.size());
      // The file must exist and be a JPEG at the moment of the upload; otherwise the answer below
      // is a failure, so a page that was not written can't pass.
      const bool image = QImageReader(QString::fromStdU16String(info.filePath)).format() == "jpeg";
      // The hook below may block for long, and the test thread needs this mutex meanwhile to read
      // the counts.
      guard.unlock();
      if (in_upload_) {
        in_upload_(attempt);
      }
      if (attempt == fail_upload_at_ || !image) {
        done(false, "upload error");
        return;
      }
      // The object's address says nothing of its page.
      done(true, "http://cdn.test/o" + std::to_string(100 - attempt) + "_page0");
    };
    ports.installationId = [] { return std::string("0a1b2c3d4e5f"); };
    // An empty path stands for a dialog closed without a choice.
    ports.chooseFile = [this](QString&) {
      ++dialogs_;
      return std::u16string();
    };
    converter_ = std::make_unique<TransformPPT>(std::move(ports));
    // A direct connection runs the slot on the emitting thread, so nothing depends on an event
    // loop in the test; that is why the slot locks.
    QObject::connect(
        converter_.get(), &TransformPPT::SignalSetProgress, converter_.get(),
        [this](double value) {
          std::lock_guard<std::mutex> guard(mutex_);
          progress_.push_back(value);
        },
        Qt::DirectConnection);
    QObject::connect(
        converter_.get(), &TransformPPT::SignalShowMsg, converter_.get(),
        [this](std::u16string text) {
          std::lock_guard<std::mutex> guard(mutex_);
          messages_.push_back(UTF16ToUTF8(text));
        },
        Qt::DirectConnection);
    pdf_ = WriteTestPdf(dir_.filePath("three.pdf"), 3);
    out_ = UTF8ToUTF16(dir_.path().toStdString() + "/pages/");
    CreateDirectoryRecursive(out_);
    BeginRun(out_);
  }
  void BeginRun(const std::u16string& out) {
    TransformPPTParam param;
    param.outputDir = out;
    // A completion that reports failure fails the test, so failing runs are expected not to call
    // it.
    param.completion = [this](bool ok, const TransformPPTInfo& info) {
      EXPECT_TRUE(ok);
      results_.push_back(info);
    };
    converter_->BeginRun(std::move(param));
  }
  ~TransformPPTTest() override {
    // Let the last upload threads and posted progress run out.
    WaitUntil([this] { return Idle(); });
    FlushTaskThread(kThreadUiHelper);
    // An upload thread may still post a progress step: the converter goes before the
    // lists its signals fill, and once gone it runs no more steps.
    converter_.reset();
    TransformCancelFlag = false;
  }

  // Puts the converter in the queued state and enters the conversion directly with the current
  // run's number, without the file dialog and the queue. The conversion itself happens within the
  // call, so the state and messages can be checked right after it.
  void Convert(const QString& deck) {
    converter_->state_ = PPT_CONVERT_QUEUED;
    converter_->sourcePath = deck.toStdU16String();
    converter_->Convert(converter_->run_, deck.toStdU16String(), converter_->outputDir);
  }
  // The flag is cleared first because a cancelled run leaves it raised.
  void Reupload() {
    TransformCancelFlag = false;
    converter_->ReuploadPPTImage();
    // A restart at the conversion is posted after 100 ms.
    TaskThreadTestClock().Advance(100000);
  }
  // True when no upload is under way or the state is idle. A converter already destroyed counts as
  // idle too, so that the fixture's destructor can wait on this after a test has reset it.
  bool Idle() {
    if (!converter_) {
      return true;
    }
    std::lock_guard<std::recursive_mutex> guard(converter_->lock);
    return !converter_->uploading || converter_->state_ == PPT_IDLE;
  }
  size_t TokenCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return token_names_.size();
  }
  std::vector<double> Progress() {
    // Progress steps are posted to the helper thread; flushing it first brings in those still
    // queued.
    FlushTaskThread(kThreadUiHelper);
    std::lock_guard<std::mutex> guard(mutex_);
    return progress_;
  }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
  }
  int State() const { return converter_->GetState(); }
  // Returns once a step that runs on another thread has ended.
  void WaitForRunningStep() {
    // A running step holds this mutex. It is recursive, so the wait works only from a thread that
    // isn't itself inside a step.
    std::lock_guard<std::recursive_mutex> ended(converter_->liveness_->mutex);
  }
  // True once the converter's destructor has begun; usable while it runs.
  std::function<bool()> DestructionBegun() const {
    // The lambda keeps its own handle to the liveness record. It can't go through converter_,
    // because unique_ptr::reset clears the pointer before it runs the destructor.
    return [liveness = converter_->liveness_] { return !liveness->alive.load(); };
  }
  bool WaitForResult() {
    return WaitUntil([this] { return !results_.empty(); });
  }
  void ExpectThreePagesInOrder() {
    ASSERT_EQ(results_.size(), 1u);
    ASSERT_EQ(results_[0].pageUrls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // Each page's URL is the one its own upload answered.
      const std::string& url = results_[0].pageUrls[i];
      // Searched from the back, because a page whose upload was repeated has several keys and the
      // last one gave the URL that counts.
      const auto upload =
          std::find_if(uploads_.rbegin(), uploads_.rend(), [&](const std::string& key) {
            return key.find("_page" + std::to_string(i) + "_") != std::string::npos;
          });
      ASSERT_NE(upload, uploads_.rend());
      // The distance to rend is the upload's number from 1. The fourth of four uploads gives 4,
      // and the fake store answered it with 100 - 4, "o96".
      const int attempt = static_cast<int>(uploads_.rend() - upload);
      EXPECT_EQ(url, "http://cdn.test/o" + std::to_string(100 - attempt) + "_page0") << i;
    }
  }

  QTemporaryDir dir_;
  QString pdf_;
  std::u16string out_;
  std::unique_ptr<TransformPPT> converter_;
  std::mutex mutex_;
  std::vector<std::string> exported_;
  std::vector<std::string> token_names_;
  std::vector<std::string> uploads_;
  std::vector<double> progress_;
  std::vector<std::string> messages_;
  std::vector<TransformPPTInfo> results_;
  int dialogs_ = 0;
  int export_result_ = 0;
  bool cancel_in_export_ = false;
  // These positions count calls from 1, so 0 matches no call and switches the behaviour off.
  int fail_token_at_ = 0;
  int fail_upload_at_ = 0;
  int cancel_at_token_ = 0;
  // Token requests wait in held_tokens_ while set.
  bool hold_tokens_ = false;
  std::vector<std::function<void()>> held_tokens_;
  // Runs on the uploading thread with mutex_ free, after the upload is recorded and before it is
  // answered.
  std::function<void(int attempt)> in_upload_;
};

namespace {

TEST_F(TransformPPTTest, PdfPagesAreUploadedInOrderWithTheirProgress) {
  // The upper-case extension must be recognised as a PDF as well.
  const QString upper = dir_.filePath("Deck.PDF");
  ASSERT_TRUE(QFile::copy(pdf_, upper));
  Convert(upper);
  ASSERT_TRUE(WaitForResult());
  EXPECT_EQ(results_[0].fileName, u"Deck.PDF");
  ExpectThreePagesInOrder();
  ASSERT_EQ(uploads_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(uploads_[i].rfind("PC_0a1b2c3d4e5f_rts_ppt_page" + std::to_string(i) + "_", 0), 0u);
    EXPECT_EQ(uploads_[i].substr(uploads_[i].size() - 5), ".jpeg");
  }
  // Repeats aside: rendering, upload files, uploads.
  std::vector<double> progress = Progress();
  // std::unique drops neighbours that are nearly equal, such as the 45 that ends the last page and
  // is reported again when rendering is done.
  progress.erase(std::unique(progress.begin(), progress.end(),
                             [](double a, double b) { return std::abs(a - b) < 1e-6; }),
                 progress.end());
  // Rendering shares 40 among three pages after 5: 18.33, 31.67, 45. The upload files add 20/3
  // each, giving 51.67 and 58.33, and the three uploads end at 76, 87 and 100.
  const std::vector<double> expected = {
      2, 5, 5 + 40.0 / 3, 5 + 80.0 / 3, 45, 45 + 20.0 / 3, 45 + 40.0 / 3, 76, 87, 100};
  ASSERT_EQ(progress.size(), expected.size()) << ::testing::PrintToString(progress);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(progress[i], expected[i], 0.01) << i;
  }
  EXPECT_EQ(State(), PPT_IDLE);
  EXPECT_TRUE(Messages().empty());
}

// Each case has a converter of its own: a run's last upload thread may still be
// finishing when a next run on the same converter starts.
class TransformPPTResumeTest : public TransformPPTTest,
                               public ::testing::WithParamInterface<bool> {};

// The first page goes through and the second token request or upload fails. The run then stays in
// PPT_UPLOAD_PIC without a result until Reupload completes it; the retry has a higher number, so
// it is not failed again.
TEST_P(TransformPPTResumeTest, FailedTokenOrUploadResumesOnReupload) {
  (GetParam() ? fail_token_at_ : fail_upload_at_) = 2;
  Convert(pdf_);
  ASSERT_TRUE(WaitUntil([this] { return Idle(); }));
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(State(), PPT_UPLOAD_PIC);
  Reupload();
  ASSERT_TRUE(WaitForResult());
  ExpectThreePagesInOrder();
}

INSTANTIATE_TEST_SUITE_P(TokenOrUpload, TransformPPTResumeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Token" : "Upload");
                         });

TEST_F(TransformPPTTest, CancelledUploadCompletesAfterReupload) {
  // The flag goes up during the second token request, which is still answered with success, so the
  // converter has to notice the flag by itself.
  cancel_at_token_ = 2;
  Convert(pdf_);
  ASSERT_TRUE(WaitUntil([this] { return TokenCount() == 2; }));
  ASSERT_TRUE(WaitUntil([this] { return Idle() || uploads_.size() == 2; }));
  TaskThreadTestClock().Advance(0);
  EXPECT_TRUE(results_.empty());
  Reupload();
  ASSERT_TRUE(WaitForResult());
  ExpectThreePagesInOrder();
}

// The first upload blocks until destruction has begun. If the destructor waited for the upload
// before marking the converter as gone, WaitUntil would run out and outlived would stay false. One
// token and one upload at the end show that the second page was not started.
TEST_F(TransformPPTTest, DestroyingWaitsForARunningUploadAndStartsNoOther) {
  const std::function<bool()> destruction_begun = DestructionBegun();
  std::atomic<bool> entered{false};
  std::atomic<bool> outlived{false};
  in_upload_ = [&](int attempt) {
    if (attempt != 1) {
      return;
    }
    entered = true;
    // The upload ends while the destructor waits for it.
    outlived = WaitUntil(destruction_begun);
  };
  Convert(pdf_);
  ASSERT_TRUE(WaitUntil([&entered] { return entered.load(); }));
  converter_.reset();
  FlushTaskThread(kThreadUiHelper);
  EXPECT_TRUE(outlived.load());
  EXPECT_EQ(TokenCount(), 1u);
  EXPECT_EQ(uploads_.size(), 1u);
  EXPECT_TRUE(results_.empty());
}

// The teacher cancels and closes while the last page uploads, then picks another
// deck: that upload ends while the new run uploads, and must not count for it.
TEST_F(TransformPPTTest, AnEarlierRunsLateUploadDoesNotTouchTheNextRun) {
  std::atomic<bool> stalled{false};
  std::atomic<bool> go_on{false};
  // Upload 3 is the last page of the first run. It stays blocked until the second run has reached
  // its own upload stage.
  in_upload_ = [&](int attempt) {
    if (attempt == 3) {
      stalled = true;
      WaitUntil([&go_on] { return go_on.load(); });
    }
  };
  Convert(pdf_);
  ASSERT_TRUE(WaitUntil([&stalled] { return stalled.load(); }));
  converter_->SetState(PPT_IDLE);
  const std::u16string second_out = out_ + u"second/";
  CreateDirectoryRecursive(second_out);
  BeginRun(second_out);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // With its tokens held back the second run stands still in PPT_UPLOAD_PIC, so the late upload
    // is sure to end while that run is waiting.
    hold_tokens_ = true;
  }
  Convert(pdf_);
  EXPECT_EQ(State(), PPT_UPLOAD_PIC);
  go_on = true;
  WaitForRunningStep();
  std::vector<std::function<void()>> held;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    hold_tokens_ = false;
    // The answers are taken out under the lock and called after it is released, because each may
    // start an upload that locks the same mutex.
    held.swap(held_tokens_);
  }
  for (const auto& answer : held) {
    answer();
  }
  ASSERT_TRUE(WaitForResult());
  ExpectThreePagesInOrder();
  for (const std::string& url : results_[0].pageUrls) {
    // The late upload was number 3 and answered "o97". The second run's uploads are numbers 4 to 6
    // and answer "o96" to "o94".
    EXPECT_NE(url, "http://cdn.test/o97_page0") << "the earlier run's last page";
  }
  EXPECT_EQ(uploads_.size(), 6u);
  EXPECT_EQ(State(), PPT_IDLE);
}

TEST_F(TransformPPTTest, DecksGoThroughTheExporter) {
  const QString deck = dir_.filePath("lesson.pptx");
  QFile(deck).open(QIODevice::WriteOnly);
  Convert(deck);
  ASSERT_TRUE(WaitForResult());
  ExpectThreePagesInOrder();
  EXPECT_EQ(exported_, std::vector<std::string>{deck.toStdString()});
  // The rendered files are numbered from 1, while the upload names number the same pages from 0.
  EXPECT_TRUE(QFile::exists(QString::fromStdU16String(out_) + "office_page_3.jpg"));
}

TEST_F(TransformPPTTest, FailuresEndTheRunWithTheirMessage) {
  // Export results 1 and 4 end the run with a message. Result 6 and a cancel during the export say
  // nothing and leave the state at PPT_CONVERTING. An extension that is not supported has a
  // message of its own, and PDFs that can't be read end idle without one.
  struct Case {
    const char* name;
    int export_result;
    bool cancel_in_export;
    std::vector<std::string> messages;
    int state;
  } cases[] = {
      {"lesson.ppt", 1, false, {"PPT_TRANSFORM_FAIL_MSGBOX"}, PPT_IDLE},
      {"lesson.ppt", 4, false, {"PPT_TRANSFORM_FAIL_MSGBOX"}, PPT_IDLE},
      {"lesson.ppt", 6, false, {}, PPT_CONVERTING},
      {"lesson.pptx", 0, true, {}, PPT_CONVERTING},
      {"notes.doc", 0, false, {"PPT_FILE_FORMAT_PPTX_PPT"}, PPT_IDLE},
      {"broken.pdf", 0, false, {}, PPT_IDLE},
      {"empty.pdf", 0, false, {}, PPT_IDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::to_string(c.export_result));
    // One converter serves all the cases, so messages are cleared each time. The token list is
    // not, so its check covers the earlier cases too.
    messages_.clear();
    TransformCancelFlag = false;
    export_result_ = c.export_result;
    cancel_in_export_ = c.cancel_in_export;
    const QString path = dir_.filePath(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(c.name) == "broken.pdf" ? "%PDF-1.4 nothing" : "");
    file.close();
    Convert(path);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(State(), c.state);
    EXPECT_TRUE(token_names_.empty());
  }
  EXPECT_TRUE(results_.empty());
}

TEST_F(TransformPPTTest, StartRunsOnlyWhenIdle) {
  TransformCancelFlag = true;
  converter_->Start(TransformPPTParam());
  // No file chosen: still idle, the flag cleared for the next run.
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(State(), PPT_IDLE);
  EXPECT_FALSE(TransformCancelFlag.load());
  // In any state but idle Start must not open the dialog, so the count stays at 1.
  converter_->SetState(PPT_UPLOAD_PIC);
  converter_->Start(TransformPPTParam());
  EXPECT_EQ(dialogs_, 1);
  converter_->SetState(PPT_IDLE);
}

TEST_F(TransformPPTTest, UploadNamesDifferByPageAndTime) {
  EXPECT_EQ(TransformPPT::UploadFileName("001122aabbcc", 0, 1700000000000LL),
            "PC_001122aabbcc_rts_ppt_page0_1700000000000.jpeg");
  EXPECT_EQ(TransformPPT::UploadFileName("001122aabbcc", 12, 1700000000001LL),
            "PC_001122aabbcc_rts_ppt_page12_1700000000001.jpeg");
}

}  // namespace
