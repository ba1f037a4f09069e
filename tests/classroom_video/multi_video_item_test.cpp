/*
 * Drives single cells of the video grid through the member model: a test changes a student's
 * status there and then reads the state, countdown, portrait and name that the cell shows. The
 * countdown tests hand the cell a stepped timer before inviting, so its time moves only through
 * Advance. Portrait downloads are caught by the fixture and answered by hand, which lets an answer
 * arrive after the cell has passed to another student.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "classroom/ui/video/multi_video_item.h"
#include "classroom/ui/video/remote_video_label.h"
#include "ui_kit/msg_box.h"
#include "video_grid_fixture.h"

namespace {

using Model = ClassroomMemberManager;

// A box that was closed can still be listed among the top-level widgets, so visibility decides
// whether it counts.
std::vector<MsgBox*> ShownBoxes() {
  std::vector<MsgBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<MsgBox*>(widget);
    if (box != nullptr && box->isVisible()) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

// The loop walks the separate vector that ShownBoxes returns, so closing a box cannot disturb the
// iteration.
void CloseBoxes() {
  for (MsgBox* box : ShownBoxes()) {
    box->close();
  }
}

TEST_F(VideoGridTest, AnInvitationCountsDownFromFiveAndThenAsksForTheVideo) {
  auto timer = std::make_unique<SteppedTimer>();
  // The cell takes over the timer in the next step; this plain pointer stays usable only while the
  // cell keeps it.
  SteppedTimer* clock = timer.get();
  Cell(0)->SetCountdownTimer(std::move(timer));
  Invite({0});
  MultiVideoItem* cell = Cell(0);
  EXPECT_EQ(clock->IntervalMs(), 1000);
  for (int left = 5; left > 0; --left) {
    SCOPED_TRACE(left);
    EXPECT_EQ(cell->State(), Model::kInviting);
    EXPECT_TRUE(cell->HeadLabel()->text().contains(QString::number(left)));
    EXPECT_TRUE(cell->HeadLabel()->isVisibleTo(cell));
    // The two steps pin the boundary: with 5 left, 999 ms change nothing and the 1000th ms brings
    // 4. Five rounds use up 5000 ms.
    clock->Advance(999);
    EXPECT_EQ(cell->CountDown(), left);
    clock->Advance(1);
  }
  // At 0 the model shows the video, whose notice re-deals the cell.
  EXPECT_FALSE(clock->IsActive());
  EXPECT_EQ(Model()->GetMember(Account(0)).videoStatus, Model::kVideoOn);
  EXPECT_EQ(cell->State(), Model::kVideoOn);
  EXPECT_EQ(chat_->DrawnInto(Uid(0)), cell->VideoLabel()->GetVideoWinId());
  EXPECT_FALSE(cell->HeadLabel()->isVisibleTo(cell));
}

TEST_F(VideoGridTest, ACountdownStopsWhenTheInvitationIsClosedAndRestartsFromFive) {
  auto timer = std::make_unique<SteppedTimer>();
  SteppedTimer* clock = timer.get();
  Cell(0)->SetCountdownTimer(std::move(timer));
  Invite({0});
  clock->Advance(3000);
  // Three full intervals of 1000 ms have passed, so 5 - 3 = 2.
  EXPECT_EQ(Cell(0)->CountDown(), 2);
  SetStatus(0, Model::kVideoClosed);
  EXPECT_FALSE(clock->IsActive());
  // Closing the first student's video freed cell 0, so the next invitation lands there and must
  // not go on from 2.
  Invite({1});
  EXPECT_EQ(Cell(0)->Member().userId, UserId(1));
  EXPECT_EQ(Cell(0)->CountDown(), 5);
  EXPECT_TRUE(clock->IsActive());
}

TEST_F(VideoGridTest, AnOldClientIsToldItCannotOpenWhileTheCountdownStillRuns) {
  struct Case {
    int version;
    size_t boxes;
  };
  for (const Case& c : {Case{7, 1}, Case{MultiVideoItem::kFirstVideoVersion, 0}}) {
    SCOPED_TRACE(c.version);
    Model()->OpenVideos({});
    window_ = MultiVideoForm::ShowVideoWindow(false);
    ClassMemberInfo member = Model()->GetMember(Account(2));
    member.accountId = "v" + std::to_string(c.version);
    // Both ids carry the version, for example "v7" and "97", so the two rounds use different
    // students.
    member.userId = "9" + std::to_string(c.version);
    member.exchangeVersion = c.version;
    Model()->AddMembers({member});
    Model()->SetVideoStatus(member.userId, Model::kInviting, Model::kTeacherSide, false);
    const std::vector<MsgBox*> boxes = ShownBoxes();
    // This has to be an ASSERT, as the title check below indexes the first box.
    ASSERT_EQ(boxes.size(), c.boxes);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0]->TitleLabel()->text(), QStringLiteral("提示"));
    }
    EXPECT_EQ(Cell(0)->State(), Model::kInviting);
    EXPECT_TRUE(Cell(0)->HeadLabel()->text().contains("5"));
    CloseBoxes();
  }
}

TEST_F(VideoGridTest, ANewStudentInACellNeverShowsThePreviousStudentsPortrait) {
  QTemporaryDir folder;
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  const std::string portrait = folder.filePath("a.png").toStdString();
  ASSERT_TRUE(red.save(QString::fromStdString(portrait)));
  ClassMemberInfo with_portrait = Model()->GetMember(Account(0));
  with_portrait.accountId = "p0";
  with_portrait.userId = "2000";
  with_portrait.portraitUrl = "https://img.example/a.png";
  Model()->AddMembers({with_portrait});

  Model()->SetVideoStatus("2000", Model::kInviting, Model::kTeacherSide, false);
  // The second student is opened after the first was invited, so it sits behind it and can move up
  // into cell 0 later.
  Open({1});
  Model()->SetVideoStatus("2000", Model::kVideoOn, Model::kTeacherSide, false);
  // A close reported by the student, unlike one from the teacher's side, keeps the cell and puts
  // it in the camera-off state.
  Model()->SetVideoStatus("2000", Model::kVideoClosed, Model::kStudentReport, false);
  ASSERT_FALSE(fetches_.empty());
  EXPECT_EQ(fetches_[0].first.url, with_portrait.portraitUrl);
  // A copy is kept so that the same download can be answered a second time, once the cell shows
  // someone else.
  const HeadImageFetchDone late_done = fetches_[0].second;
  fetches_[0].second(portrait);
  Settle();
  MultiVideoItem* cell = Cell(0);
  ASSERT_EQ(cell->State(), Model::kCameraOff);
  EXPECT_EQ(cell->HeadImagePath(), portrait);
  EXPECT_FALSE(cell->HeadLabel()->pixmap(Qt::ReturnByValue).isNull());

  // The student without a portrait moves into cell 0 and turns the camera off.
  Model()->SetVideoStatus("2000", Model::kVideoClosed, Model::kTeacherSide, false);
  SetStatus(1, Model::kVideoClosed, Model::kStudentReport);
  ASSERT_EQ(cell->Member().userId, UserId(1));
  ASSERT_EQ(cell->State(), Model::kCameraOff);
  // The path, the label and the magnify cover are checked separately, as a leftover in one of them
  // would still show the first student.
  EXPECT_TRUE(cell->HeadImagePath().empty());
  EXPECT_TRUE(cell->HeadLabel()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(cell->MagnifyCover()->pixmap(Qt::ReturnByValue).isNull());

  // A download of the first student that completes only now stays out too.
  late_done(portrait);
  Settle();
  EXPECT_TRUE(cell->HeadImagePath().empty());
}

TEST_F(VideoGridTest, NamesAreShownAsPlainTextBesideTheMicrophone) {
  ClassMemberInfo member = Model()->GetMember(Account(0));
  member.accountId = "html";
  member.userId = "3000";
  // The tags are part of the name: as rich text the label would swallow them and show bold
  // letters.
  member.nickName = u"<b>小明</b>";
  Model()->AddMembers({member});
  Model()->SetVideoStatus("3000", Model::kInviting, Model::kTeacherSide, false);
  Model()->SetVideoStatus("3000", Model::kVideoOn, Model::kTeacherSide, false);
  QLabel* name = Cell(0)->NameLabel();
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(name->text(), QStringLiteral("<b>小明</b>"));
  EXPECT_EQ(Cell(0)->TitleFrame()->pos(), QPoint(8, 7));
  EXPECT_EQ(Cell(0)->TitleFrame()->width(), name->width() + 23);
}

}  // namespace
