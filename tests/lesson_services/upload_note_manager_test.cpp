/*
 * Runs UploadNoteManager against recorded requests and a store function kept in memory. Each note
 * goes through a token request, the upload and a registration with its course, and then the chain
 * asks for the next note's token. Every UploadNotes call starts a chain, and chains take notes
 * from one queue. Uploads end on another thread, so the tests wait for a request by its index
 * before they look at it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "foundation/string_util.h"
#include "lesson/core/upload_note_manager.h"
#include "tests/support/request_recorder.h"
#include "tests/support/thread_hold.h"
#include "tests/support/wait_until.h"

namespace {

using Method = ApiRequest::Method;

class UploadNoteManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda holds its own reference to the shared state and none to the fixture, so an upload
    // that ends late still finds valid memory.
    manager_ = std::make_unique<UploadNoteManager>(
        [state = state_](const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
          state->hold.Pass();
          const std::string name = UTF16ToUTF8(info.key);
          {
            std::lock_guard<std::mutex> hold(state->lock);
            state->uploaded.push_back(name);
          }
          const bool ok = name != state->failing;
          done(ok, ok ? info.baseUrl + name : "upload error");
          // Counted after done returns, because done itself sends the registration and starts the
          // next note. TearDown relies on this to know that the thread has left the manager.
          ++state->ended;
        });
  }

  // The next note starts inside the upload's end: a test ends after every
  // upload thread left the manager.
  void TearDown() override {
    EXPECT_TRUE(WaitUntil([this] { return state_->ended == recorder_.Granted(); }));
    manager_.reset();
  }

  static UploadCourseware Note(const char* name, int page, const char* type = "course-note") {
    UploadCourseware note;
    note.course_id = 12345;
    note.file_path = u"/tmp/" + UTF8ToUTF16(name);
    note.type = type;
    note.page = page;
    note.file_name = name;
    return note;
  }

  std::vector<std::string> Uploaded() {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->uploaded;
  }

  // Shared by the test and the upload threads. The lock guards uploaded and ended is atomic, but
  // failing has no guard and must be set before the first upload starts.
  struct StoreState {
    std::mutex lock;
    std::vector<std::string> uploaded;
    std::string failing;
    std::atomic<int> ended{0};
    ThreadHold hold;
  };

  RequestRecorder recorder_;
  std::shared_ptr<StoreState> state_ = std::make_shared<StoreState>();
  std::unique_ptr<UploadNoteManager> manager_;
};

TEST_F(UploadNoteManagerTest, NotesGoInOrderAndEachIsRegisteredWithItsCourse) {
  manager_->UploadNotes({Note("n1.png", 1), Note("n2.png", 3, "course-ppt"), Note("n3.png", 2)});
  std::vector<ApiRequest> registrations;
  size_t next = 0;
  for (const char* name : {"n1.png", "n2.png", "n3.png"}) {
    ApiRequest token = recorder_.WaitFor(next);
    EXPECT_EQ(token.path, "/file-upload/token");
    // The token request says course-note for every note, even for n2, whose own type course-ppt
    // appears only in its registration.
    EXPECT_EQ(token.params, (ApiParams{{"filename", name}, {"type", "course-note"}}));
    recorder_.AnswerToken(next++);
    registrations.push_back(recorder_.WaitFor(next++));
  }
  EXPECT_EQ(Uploaded(), (std::vector<std::string>{"n1.png", "n2.png", "n3.png"}));
  ASSERT_EQ(registrations.size(), 3u);
  EXPECT_EQ(registrations[1].method, Method::kPost);
  EXPECT_EQ(registrations[1].path, "/course-resource/d25/add-or-update/12345/online-course");
  EXPECT_EQ(
      registrations[1].params,
      (ApiParams{{"type", "course-ppt"}, {"content", "https://cdn.test/n2.png"}, {"key", "3"}}));
  // The registrations are answered only now, after all three notes went through, so the chain does
  // not wait for these answers.
  recorder_.Answer(1, RequestRecorder::Failure(500));
  recorder_.Answer(3, RequestRecorder::Success(Json::Value()));
}

TEST_F(UploadNoteManagerTest, TwoChainsShareTheQueueAndTakeEachNoteOnce) {
  manager_->UploadNotes({Note("a", 1), Note("b", 2)});
  manager_->UploadNotes({Note("c", 3), Note("d", 4)});
  // Two chains: two token requests before any answer.
  ASSERT_EQ(recorder_.Count(), 2u);
  // The order between two chains is not fixed, so names are compared as multisets. Unlike a set, a
  // multiset also shows a note that was taken twice.
  std::multiset<std::string> asked;
  for (size_t i = 0; i < 6; ++i) {
    const ApiRequest request = recorder_.WaitFor(i);
    if (request.path == "/file-upload/token") {
      asked.insert(request.params.at("filename"));
      recorder_.AnswerToken(i);
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return Uploaded().size() == 4; }));
  EXPECT_EQ(asked, (std::multiset<std::string>{"a", "b", "c", "d"}));
  std::vector<std::string> uploaded = Uploaded();
  EXPECT_EQ(std::multiset<std::string>(uploaded.begin(), uploaded.end()), asked);
}

// The note whose token failed is not put back: after the failure of a, the next start asks for b.
// Adding c sends nothing by itself until UploadNext is called.
TEST_F(UploadNoteManagerTest, TokenFailureStallsTheChainUntilTheNextStart) {
  manager_->UploadNotes({Note("a", 1), Note("b", 2)});
  recorder_.AnswerToken(0, false);
  EXPECT_EQ(recorder_.Count(), 1u);
  EXPECT_TRUE(Uploaded().empty());
  manager_->UploadNotes({});
  EXPECT_EQ(recorder_.WaitFor(1).params.at("filename"), "b");
  manager_->AddNote(Note("c", 3));
  EXPECT_EQ(recorder_.Count(), 2u);
  manager_->UploadNext();
  EXPECT_EQ(recorder_.WaitFor(2).params.at("filename"), "c");
}

TEST_F(UploadNoteManagerTest, FailedUploadIsNotRegisteredAndTheNextNoteFollows) {
  state_->failing = "a";
  manager_->UploadNotes({Note("a", 1), Note("b", 2)});
  recorder_.AnswerToken(0);
  const ApiRequest next = recorder_.WaitFor(1);
  // Request 1 is already the token for b, which shows that no registration was sent for a.
  EXPECT_EQ(next.path, "/file-upload/token");
  EXPECT_EQ(next.params.at("filename"), "b");
  recorder_.AnswerToken(1);
  EXPECT_EQ(recorder_.WaitFor(2).params.at("content"), "https://cdn.test/b");
}

// The process-wide manager goes with the statics at exit, while an upload may
// still be running.
TEST_F(UploadNoteManagerTest, AnUploadEndingAfterTheManagerWentLeavesItAlone) {
  state_->hold.Arm();
  manager_->UploadNotes({Note("a", 1), Note("b", 2)});
  recorder_.AnswerToken(0);
  // The manager is destroyed while the upload is held in the store function, so done runs when the
  // manager is already gone.
  ASSERT_TRUE(state_->hold.ActWhileHeld([this] { manager_.reset(); }));
  ASSERT_TRUE(WaitUntil([this] { return state_->ended == 1; }));
  // Delivers calls that the upload's end may have queued for this thread, since they could
  // otherwise send a request after the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  // Neither a registration nor the next note's token.
  EXPECT_EQ(recorder_.Count(), 1u);
}

}  // namespace
