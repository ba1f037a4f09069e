/*
 * Builds the world the grid tests run in and takes it down again. The constructor resets the
 * shared member model, fills it with students, installs a recording chat channel and portrait
 * fetcher, and opens the window last. Tests then move students through their statuses, while the
 * fakes collect the resulting calls for later checks. As the model and the channel factory are
 * shared between tests, the destructor has to undo what was installed.
 */
#include "video_grid_fixture.h"

#include <QApplication>
#include <QEvent>

#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_item.h"
#include "foundation/task_thread_ids.h"
#include "rtc/channel/channel_factory.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"

namespace {

// The constant exists for its initialiser, which starts the helper thread on the test clock before
// the tests run.
const bool kVideoGridThreadsStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper));

}  // namespace

// Replays the calls in order, the last one for the uid winning. A hide gives 0 whichever window it
// names: shown in 11, shown in 12, hidden from 11 ends as 0.
int FakeVideoChatChannel::DrawnInto(unsigned int uid) const {
  int window = 0;
  for (const Call& call : calls) {
    if (call.uid == uid) {
      window = call.show ? call.window : 0;
    }
  }
  return window;
}

void SteppedTimer::Advance(int ms) {
  // Going one millisecond at a time lets a Stop or a new interval set while firing take effect at
  // once. Time waited carries over between calls, so 999 and then 1 fire a 1000 ms timer once.
  for (int step = 0; step < ms && active_; ++step) {
    if (++waited_ms_ >= interval_ms_) {
      waited_ms_ = 0;
      Fire();
    }
  }
}

VideoGridTest::VideoGridTest() {
  ClassroomMemberManager* model = Model();
  model->Reset();
  ClassroomMemberPorts ports;
  ports.sendClassCommand = [this](int type, const int64_t* first, const int*) {
    // A command without a first value is recorded as -1, so the pointer is never followed when
    // null.
    commands_.emplace_back(type, first != nullptr ? *first : -1);
  };
  model->SetPorts(ports);
  model->SetMaxMemberCount(kStudents + 5);
  model->SetRoomId(77);
  std::vector<ClassMemberInfo> members;
  for (int student = 0; student < kStudents; ++student) {
    ClassMemberInfo member;
    member.accountId = Account(student);
    member.userId = UserId(student);
    member.nickName = u"学生" + QString::number(student).toStdU16String();
    member.agoraUid = Uid(student);
    member.portraitUrl = "https://img.example/s" + std::to_string(student) + ".png";
    member.exchangeVersion = MultiVideoItem::kFirstVideoVersion;
    members.push_back(member);
  }
  model->AddMembers(members);
  ChannelFactory::GetInstance().SetChatChannel(chat_);
  SetHeadImageFetcher([this](const HeadImageFetch& fetch, HeadImageFetchDone done) {
    fetches_.emplace_back(fetch, std::move(done));
  });
  window_ = MultiVideoForm::ShowVideoWindow(false);
}

VideoGridTest::~VideoGridTest() {
  if (window_) {
    window_->CloseVideoWindow();
  }
  if (MagnifyVideoForm* magnify = MagnifyVideoForm::GetMagnifyWindow()) {
    magnify->close();
  }
  // Closed windows are really deleted here, while the channel and the model's ports are still in
  // place.
  Settle();
  // The fetcher and the ports hold lambdas that capture this fixture, so they must be replaced
  // before it is gone.
  SetHeadImageFetcher({});
  ChannelFactory::GetInstance().SetChatChannel(nullptr);
  Model()->Reset();
  Model()->SetPorts(ClassroomMemberPorts());
}

void VideoGridTest::Invite(const std::vector<int>& students) {
  for (int student : students) {
    SetStatus(student, ClassroomMemberManager::kInviting);
  }
}

void VideoGridTest::Open(const std::vector<int>& students) {
  Invite(students);
  for (int student : students) {
    SetStatus(student, ClassroomMemberManager::kVideoOn);
  }
}

void VideoGridTest::Reach(int student, int status) {
  Invite({student});
  if (status == ClassroomMemberManager::kInviting) {
    return;
  }
  SetStatus(student, ClassroomMemberManager::kVideoOn);
  if (status == ClassroomMemberManager::kCameraOff) {
    // The student's client reports its camera off.
    SetStatus(student, ClassroomMemberManager::kVideoClosed, ClassroomMemberManager::kStudentReport);
  } else if (status != ClassroomMemberManager::kVideoOn) {
    SetStatus(student, status);
  }
}

void VideoGridTest::SetStatus(int student, int status, int source) {
  Model()->SetVideoStatus(UserId(student), status, source, false);
}

std::vector<std::pair<std::string, int>> VideoGridTest::Dealt() const {
  std::vector<std::pair<std::string, int>> dealt;
  for (MultiVideoItem* cell : window_->Cells()) {
    dealt.emplace_back(cell->Member().userId, cell->State());
  }
  return dealt;
}

MultiVideoItem* VideoGridTest::Cell(int index) const { return window_->Cells().at(index); }

void VideoGridTest::Settle() {
  QApplication::processEvents();
  // Deferred deletions are sent explicitly, because processEvents alone may leave them queued; the
  // second pass then handles what the deletions posted.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}
