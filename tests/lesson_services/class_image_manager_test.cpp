/*
 * Drives the picture upload manager through its ports, with a recorder standing for the web
 * service and a small store for the uploads. A board batch asks for its start page, then takes a
 * token per picture, uploads it, announces its address and finally reports the page count. Tests
 * answer the recorded requests by index, so they decide the order in which the manager moves on.
 * Results, progress and failures are collected under one lock, because callbacks and the test may
 * be on different threads. Each token granted must lead to an upload that has ended before the
 * fixture goes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "lesson/core/class_image_manager.h"
#include "tests/support/request_recorder.h"
#include "tests/support/thread_hold.h"
#include "tests/support/wait_until.h"

namespace {

using Method = ApiRequest::Method;

// A fixed time makes the upload names predictable, since each one ends in this number.
constexpr int64_t kNow = 1700000000000;

// The manager over a recorder in place of the service and a store that
// answers at once, failing the uploads a test names.
class ClassImageManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ClassImageManager::Ports ports;
    // The lambda owns a share of the state, so an upload thread can still use it after the manager
    // is destroyed.
    ports.upload = [state = state_](const QiNiuUploadInfo& info,
                                    const UploadProgressCallback& progress,
                                    const UploadDoneCallback& done) {
      // Blocks here while a test has armed the hold, which keeps an upload running for as long as
      // that test needs.
      state->hold.Pass();
      int index = 0;
      {
        std::lock_guard<std::mutex> hold(state->lock);
        index = static_cast<int>(state->uploads.size());
        state->uploads.push_back(info);
      }
      progress(0.5);
      // The index is the order in which uploads reach the store, from 0. The default of -1 matches
      // none, so uploads succeed unless a test picks one.
      const bool ok = index != state->failing_upload;
      done(ok, ok ? info.baseUrl + UTF16ToUTF8(info.key) : "upload error");
      // Raised after done has returned, so a count that has caught up means no upload is still
      // inside a manager callback.
      ++state->ended;
    };
    ports.now_ms = [] { return kNow; };
    ports.user_id = [] { return std::string("42"); };
    manager_ = std::make_unique<ClassImageManager>(ports);
    manager_->SetApiPaths({{"api_get_pic_page", "/weixin/getNextPageNum/"},
                           {"api_notify_local_page", "/weixin/check-num/"},
                           {"api_post_url", "/weixin/push-pic-url/"},
                           {"api_fetch_upload", "/weixin/fetch-upload/"},
                           {"api_upload_success", "/weixin/sync-success/"},
                           {"api_get_token", "/file-upload/token"}});
    // This id closes the request paths, as in "/weixin/getNextPageNum/9".
    manager_->SetImId(9);
    manager_->SetProgressCallback([this](double percent) {
      std::lock_guard<std::mutex> hold(lock_);
      progress_.push_back(percent);
    });
    manager_->SetUploadResultCallback([this](UploadImage result) {
      std::lock_guard<std::mutex> hold(lock_);
      results_.push_back(result);
      // Remembers whether the result came on the GUI thread, which a test checks later.
      results_on_gui_.push_back(QThread::currentThread() == qApp->thread());
    });
    manager_->SetFinishCallback([this](const std::vector<UploadImage>& results) {
      std::lock_guard<std::mutex> hold(lock_);
      finished_.push_back(results);
    });
    manager_->SetApiFailCallback([this](std::u16string message) {
      std::lock_guard<std::mutex> hold(lock_);
      failures_.push_back(message);
    });
  }
  // Upload threads and their ends on the API thread leave the manager first.
  void TearDown() override {
    // Each granted token starts one upload, so the two counts are equal once no upload is running.
    EXPECT_TRUE(WaitUntil([this] { return state_->ended == recorder_.Granted(); }));
    // An upload's end may still be queued on the API thread. A task posted now runs behind those
    // already queued, so once the flag is set they are done. The flag is shared because the task
    // may outlive this function if the wait times out.
    auto flushed = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(PostTask(kThreadApi, [flushed] { *flushed = true; }));
    EXPECT_TRUE(WaitUntil([flushed] { return flushed->load(); }));
    manager_.reset();
  }

  // With create false it only builds the path, which serves both for a file meant to be missing
  // and for naming one made earlier.
  std::u16string File(const char* name, bool create = true) {
    const QString path = folder_.filePath(name);
    if (create) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("picture");
    }
    return path.toStdU16String();
  }

  // Answers the start-page request with the number the first new picture is to get.
  void AnswerStartPage(size_t index, int start) {
    Json::Value data(Json::objectValue);
    data["start"] = start;
    recorder_.Answer(index, RequestRecorder::Success(data));
  }
  size_t FinishedCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return finished_.size();
  }
  size_t ResultCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return results_.size();
  }

  // Shared between the test and the upload threads: the lock guards the upload list, and ended is
  // atomic so that it can be polled without it. A test sets failing_upload before it starts a
  // batch.
  struct StoreState {
    std::mutex lock;
    std::vector<QiNiuUploadInfo> uploads;
    int failing_upload = -1;
    std::atomic<int> ended{0};
    ThreadHold hold;
  };

  QTemporaryDir folder_;
  RequestRecorder recorder_;
  std::shared_ptr<StoreState> state_ = std::make_shared<StoreState>();
  std::unique_ptr<ClassImageManager> manager_;
  std::mutex lock_;
  std::vector<double> progress_;
  std::vector<UploadImage> results_;
  std::vector<bool> results_on_gui_;
  std::vector<std::vector<UploadImage>> finished_;
  std::vector<std::u16string> failures_;
};

TEST_F(ClassImageManagerTest, BoardPicturesNumberPagesAroundAMissingFileAndAnnounceEachAddress) {
  manager_->AddTeachPictureTasks({File("a.png"), File("b.png", false), File("c.png")}, 3);
  const ApiRequest page = recorder_.WaitFor(0);
  EXPECT_EQ(page.method, Method::kPost);
  EXPECT_EQ(page.path, "/weixin/getNextPageNum/9");
  EXPECT_EQ(page.params, (ApiParams{{"num", "3"}, {"pageCount", "3"}}));
  AnswerStartPage(0, 4);
  // The total is the start page plus the number of files passed in, the missing one included: 4 +
  // 3 = 7. The progress step counts only the two files that exist, hence 100 / 2 = 50.
  EXPECT_EQ(manager_->TotalPageCount(), 7);
  EXPECT_DOUBLE_EQ(manager_->ProgressStep(), 50.0);

  const ApiRequest token = recorder_.WaitFor(1);
  EXPECT_EQ(token.path, "/file-upload/token");
  // The missing file uses up no page number, so a.png becomes page 4 and c.png page 5.
  EXPECT_EQ(token.params, (ApiParams{{"filename", "PC_rtst_pic_page4_leaf4_42_1700000000000"},
                                     {"type", "course-note"}}));
  recorder_.AnswerToken(1);
  const ApiRequest announce = recorder_.WaitFor(2);
  EXPECT_EQ(announce.path, "/weixin/push-pic-url/9");
  EXPECT_EQ(announce.repeatedKey, "fileNames");
  EXPECT_EQ(announce.repeatedValues,
            std::vector<std::string>{"https://cdn.test/PC_rtst_pic_page4_leaf4_42_1700000000000"});
  // The next token is requested while the first announcement, request 2, is still unanswered;
  // uploading does not wait for announcing.
  const ApiRequest second_token = recorder_.WaitFor(3);
  EXPECT_EQ(second_token.params.at("filename"), "PC_rtst_pic_page5_leaf5_42_1700000000000");
  // The second address waits for the first announcement.
  recorder_.AnswerToken(3);
  const ApiRequest count = recorder_.WaitFor(4);
  EXPECT_EQ(count.path, "/weixin/check-num/9");
  EXPECT_EQ(count.params, (ApiParams{{"pageCount", "7"}}));
  // The batch finishes with one announcement unanswered and another still to be sent. Answering
  // request 2 releases the second address.
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  recorder_.Answer(2, RequestRecorder::Success(Json::Value()));
  const ApiRequest next_announce = recorder_.WaitFor(5);
  EXPECT_EQ(next_announce.repeatedValues,
            std::vector<std::string>{"https://cdn.test/PC_rtst_pic_page5_leaf5_42_1700000000000"});

  std::lock_guard<std::mutex> hold(lock_);
  // The store's half-way report of 0.5 does not show here: with more than one picture, progress
  // moves only by whole pictures.
  EXPECT_EQ(progress_, (std::vector<double>{50.0, 100.0}));
  ASSERT_EQ(finished_[0].size(), 2u);
  EXPECT_EQ(finished_[0][0].page, 4);
  EXPECT_EQ(finished_[0][0].filePath, File("a.png", false));
  EXPECT_EQ(finished_[0][1].page, 5);
  EXPECT_EQ(finished_[0][1].filePath, File("c.png", false));
  EXPECT_TRUE(finished_[0][1].success);
}

// With a single picture the uploader's own fraction is passed on, so 0.5 becomes 50 before the
// final 100.
TEST_F(ClassImageManagerTest, OnePictureReportsTheUploadersFractionThenAHundred) {
  manager_->AddTeachPictureTasks({File("one.png")}, 0);
  AnswerStartPage(0, 1);
  recorder_.WaitFor(1);
  recorder_.AnswerToken(1);
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  std::lock_guard<std::mutex> hold(lock_);
  EXPECT_EQ(progress_, (std::vector<double>{50.0, 100.0}));
}

TEST_F(ClassImageManagerTest, ThreePicturesStepByRepeatedAddition) {
  manager_->AddTeachPictureTasks({File("1.png"), File("2.png"), File("3.png")}, 0);
  AnswerStartPage(0, 1);
  // Walks through the recorded requests and is never set back, so each token request is answered
  // once.
  size_t next = 1;
  for (int i = 0; i < 3; ++i) {
    // Token requests and announcements interleave; answer only the tokens.
    while (recorder_.WaitFor(next).path != "/file-upload/token") {
      ++next;
    }
    recorder_.AnswerToken(next++);
  }
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  std::lock_guard<std::mutex> hold(lock_);
  // Compared exactly, without a tolerance: these are the doubles that come from adding 100 / 3 to
  // itself, and the last sum must be 100.0.
  EXPECT_EQ(progress_, (std::vector<double>{33.333333333333336, 66.66666666666667, 100.0}));
}

TEST_F(ClassImageManagerTest, NoExistingFileStartsNothingButSetsThePageCount) {
  manager_->AddTeachPictureTasks({File("gone.png", false)}, 2);
  AnswerStartPage(0, 6);
  // The start page plus the one missing file, 6 + 1 = 7; the 2 passed with the batch does not
  // enter into it.
  EXPECT_EQ(manager_->TotalPageCount(), 7);
  // The page request stays the only one, so no token is asked for, and with no picture to upload
  // the step stays 0.
  EXPECT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(FinishedCount(), 0u);
  EXPECT_DOUBLE_EQ(manager_->Progress(), 0.0);
  EXPECT_DOUBLE_EQ(manager_->ProgressStep(), 0.0);
}

TEST_F(ClassImageManagerTest, FailedStartPageQueuesNothingAndReportsTheMessage) {
  manager_->AddTeachPictureTasks({File("a.png")}, 0);
  ApiResult failure = RequestRecorder::Failure(500);
  failure.msg = "服务忙";
  recorder_.Answer(0, failure);
  // No token request follows, and the service's message reaches the failure callback as UTF-16
  // text.
  EXPECT_EQ(recorder_.Count(), 1u);
  std::lock_guard<std::mutex> hold(lock_);
  EXPECT_EQ(failures_, std::vector<std::u16string>{u"服务忙"});
}

// The third token fails, so picture 3 is dropped while 4 and 5 stay queued, with two results and
// no finish. The next batch adds picture 6 and sets the queue going again with 4, 5 and 6. The
// single finish then lists five results: 1, 2, 4, 5 and 6.
TEST_F(ClassImageManagerTest, TokenFailureOnTheThirdOfFiveStallsUntilTheNextBatch) {
  std::vector<std::u16string> files;
  for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"}) {
    files.push_back(File(name));
  }
  manager_->AddTeachPictureTasks(files, 0);
  AnswerStartPage(0, 1);
  std::vector<std::string> token_names;
  size_t next = 1;
  for (int i = 0; i < 3; ++i) {
    while (recorder_.WaitFor(next).path != "/file-upload/token") {
      ++next;
    }
    token_names.push_back(recorder_.At(next).request.params.at("filename"));
    recorder_.AnswerToken(next++, i < 2);
  }
  EXPECT_EQ(ResultCount(), 2u);
  EXPECT_EQ(FinishedCount(), 0u);
  {
    std::lock_guard<std::mutex> hold(lock_);
    EXPECT_EQ(failures_.size(), 1u);
  }
  // The number of requests so far is also the index the next one gets, here the start-page request
  // of the second batch.
  const size_t settled = recorder_.Count();
  manager_->AddTeachPictureTasks({File("6.png")}, 5);
  AnswerStartPage(settled, 6);
  for (int i = 0; i < 3; ++i) {
    while (recorder_.WaitFor(next).path != "/file-upload/token") {
      ++next;
    }
    token_names.push_back(recorder_.At(next).request.params.at("filename"));
    recorder_.AnswerToken(next++);
  }
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  EXPECT_EQ(
      token_names,
      (std::vector<std::string>{
          "PC_rtst_pic_page1_leaf1_42_1700000000000", "PC_rtst_pic_page2_leaf2_42_1700000000000",
          "PC_rtst_pic_page3_leaf3_42_1700000000000", "PC_rtst_pic_page4_leaf4_42_1700000000000",
          "PC_rtst_pic_page5_leaf5_42_1700000000000", "PC_rtst_pic_page6_leaf6_42_1700000000000"}));
  std::lock_guard<std::mutex> hold(lock_);
  EXPECT_EQ(finished_[0].size(), 5u);
}

TEST_F(ClassImageManagerTest, FailedUploadStillCountsAndTheChainGoesOn) {
  // The first upload to reach the store fails. It still takes its share of the progress and its
  // place in the batch, and its url field carries the store's error text, so callers must look at
  // success before using the address.
  state_->failing_upload = 0;
  manager_->AddTeachPictureTasks({File("a.png"), File("b.png")}, 0);
  AnswerStartPage(0, 1);
  recorder_.AnswerToken(1);
  // An announcement may come before the next token request, so the index of that request is
  // searched for and not assumed.
  size_t next = 2;
  while (recorder_.WaitFor(next).path != "/file-upload/token") {
    ++next;
  }
  recorder_.AnswerToken(next);
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  std::lock_guard<std::mutex> hold(lock_);
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_FALSE(results_[0].success);
  EXPECT_EQ(results_[0].url, "upload error");
  EXPECT_TRUE(results_[1].success);
  EXPECT_EQ(results_on_gui_, (std::vector<bool>{true, true}));
  EXPECT_EQ(progress_, (std::vector<double>{50.0, 100.0}));
}

// The process-wide manager goes with the statics at exit, while an upload may
// still be running.
TEST_F(ClassImageManagerTest, AnUploadEndingAfterTheManagerWentLeavesItAlone) {
  // Armed before the batch starts, so the first upload stops inside the store and the manager is
  // destroyed while it is there.
  state_->hold.Arm();
  manager_->AddTeachPictureTasks({File("a.png"), File("b.png")}, 0);
  AnswerStartPage(0, 1);
  recorder_.AnswerToken(1);
  ASSERT_TRUE(state_->hold.ActWhileHeld([this] { manager_.reset(); }));
  ASSERT_TRUE(WaitUntil([this] { return state_->ended == 1; }));
  // Delivers the calls still queued for this thread, so one aimed at the destroyed manager would
  // run now and not after the checks. The request count stays at 2, the start page and one token,
  // and the second picture is never begun.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(ResultCount(), 0u);
}

// Question pictures skip the start-page request, so the first request is already a token. Their
// names hold the peer id and the time but no page; under the fixed clock both pictures get the
// same name, and page stays 0.
TEST_F(ClassImageManagerTest, QuestionPicturesAreNamedByPeerAndNeitherAnnouncedNorCounted) {
  manager_->SetPeerId(77);
  manager_->uploadKind = ClassImageManager::PUK_QUESTION;
  manager_->AddErrorPictureTasks({File("q1.jpg"), File("missing.jpg", false), File("q2.jpg")});
  const ApiRequest token = recorder_.WaitFor(0);
  EXPECT_EQ(token.params.at("filename"), "pc_question_77_1700000000000.jpeg");
  recorder_.AnswerToken(0);
  recorder_.WaitFor(1);
  recorder_.AnswerToken(1);
  ASSERT_TRUE(WaitUntil([&] { return FinishedCount() == 1; }));
  // Two tokens and nothing else: no announcement and no page count was sent.
  EXPECT_EQ(recorder_.Count(), 2u);
  std::lock_guard<std::mutex> hold(lock_);
  ASSERT_EQ(finished_[0].size(), 2u);
  EXPECT_EQ(finished_[0][0].page, 0);
  EXPECT_EQ(finished_[0][1].url, "https://cdn.test/pc_question_77_1700000000000.jpeg");
}

TEST_F(ClassImageManagerTest, AnnouncementsBatchWhileInFlightAndDropAfterFourFailures) {
  manager_->QueueTeachPictures({"a", "b"});
  // A request is in flight, so "c" is held back. When that request fails, its addresses go behind
  // the waiting one, giving c, a, b.
  manager_->QueueTeachPictures({"c"});
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.At(0).request.repeatedValues, (std::vector<std::string>{"a", "b"}));
  recorder_.Answer(0, RequestRecorder::Failure(500));
  ASSERT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(recorder_.At(1).request.repeatedValues, (std::vector<std::string>{"c", "a", "b"}));
  // Requests 0 to 3 have now all failed, and the whole list is dropped, including "c", which was
  // sent only three times. Later addresses start afresh, so "d" goes out alone.
  for (size_t i = 1; i < 4; ++i) {
    recorder_.Answer(i, RequestRecorder::Failure(500));
  }
  // Sent four times in a row, then dropped.
  EXPECT_EQ(recorder_.Count(), 4u);
  manager_->QueueTeachPictures({"d"});
  ASSERT_EQ(recorder_.Count(), 5u);
  EXPECT_EQ(recorder_.At(4).request.repeatedValues, std::vector<std::string>{"d"});
  recorder_.Answer(4, RequestRecorder::Success(Json::Value()));
  EXPECT_EQ(recorder_.Count(), 5u);
}

TEST_F(ClassImageManagerTest, HeartCheckHandsThePictureListAndAlwaysAcknowledges) {
  std::vector<std::vector<std::string>> lists;
  manager_->SetPictureListCallback([&](std::vector<std::string> list) { lists.push_back(list); });
  manager_->HeartCheck();
  EXPECT_EQ(recorder_.At(0).request.method, Method::kGet);
  EXPECT_EQ(recorder_.At(0).request.path, "/weixin/fetch-upload/9");
  Json::Value data(Json::arrayValue);
  Json::Value element(Json::objectValue);
  element["resContent"] = "https://cdn.test/PC_rtsp_pic_page1_leaf1_s_1";
  data.append(element);
  // An element that is not an object keeps its place in the list as an empty string.
  data.append(Json::Value(3));
  recorder_.Answer(0, RequestRecorder::Success(data));
  EXPECT_EQ(recorder_.At(1).request.path, "/weixin/sync-success/9");
  manager_->HeartCheck();
  // A failed reply is acknowledged as well, but its list is not handed on even though it carries
  // data, so the callback has run just once.
  recorder_.Answer(2, RequestRecorder::Failure(500, data));
  EXPECT_EQ(recorder_.At(3).request.path, "/weixin/sync-success/9");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0],
            (std::vector<std::string>{"https://cdn.test/PC_rtsp_pic_page1_leaf1_s_1", ""}));

  // Reset clears the id, so the next path ends in 0.
  manager_->Reset();
  manager_->HeartCheck();
  EXPECT_EQ(recorder_.At(4).request.path, "/weixin/fetch-upload/0");
}

TEST(ClassImageManagerNames, PictureIndexesAndStudentPictures) {
  // A leaf number wins over a page number, and page is used only when there is no leaf:
  // "a_leafx_page4" gives 0, not 4. The highest index accepted is 200, and 201 gives 0. Leading
  // zeros do no harm, while a number too long for an integer gives 0 and does not wrap.
  const struct {
    const char* name;
    int index;
  } indexes[] = {
      {"x_page3_y_leaf7_z", 7},
      {"https://cdn.test/PC_rtst_pic_page5_leaf5_42_1700000000000", 5},
      {"only_page9", 9},
      {"a_leafx_page4", 0},
      {"ends_page", 0},
      {"no tokens", 0},
      {"", 0},
      {"PC_rtsp_pic_page2_leaf2_s_1", 2},
      {"p_leaf200", 200},
      {"p_leaf201", 0},
      {"p_leaf000000000000000000000000000012", 12},
      {"p_leaf123456789012345678901234567890", 0},
  };
  for (const auto& c : indexes) {
    EXPECT_EQ(ClassImageManager::ParsePictureIndex(c.name), c.index) << c.name;
  }
  // The bare marker is not enough, and the teacher's "rtst" differs from "rtsp" by a single
  // letter.
  EXPECT_FALSE(ClassImageManager::IsRtspPicture("rtsp_pic"));
  EXPECT_FALSE(ClassImageManager::IsRtspPicture("PC_rtst_pic_page1_leaf1_1_2"));
  EXPECT_FALSE(ClassImageManager::IsRtspPicture(""));
  EXPECT_TRUE(ClassImageManager::IsRtspPicture("PC_rtsp_pic_page2_leaf2_s_1"));
}

}  // namespace
