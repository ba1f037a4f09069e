/*
 * Drives a courseware board container through its public calls and reads back the shown page, each
 * side's page and the strokes, pen and mode of single pages. The last argument of ShowBoard names
 * the side that moved: true for the local teacher, whose change moves the screen, false for the
 * other side, whose change in own view moves just the remote index. Pen and erase mode belong to
 * the container and are handed on to the page being shown, so the order of pen calls and page
 * changes decides what a page gets. Strokes, clears and undos go to the current page of the side
 * that made them.
 */
#include <QLabel>
#include <QStackedLayout>
#include <gtest/gtest.h>

#include <list>

#include "board_fixture.h"
#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/ui/courseware_white_boards.h"
#include "tests/support/test_task_threads.h"

namespace {

// The initialiser is run for its side effect: the UI helper thread is started before a fixture
// builds its container, and the folder test flushes that thread.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

using CoursewareBoardsTest = BoardFixture;

const QColor kRed("#ff0000");
const QColor kBlue("#0097db");

// With no page shown the red is dropped, not held back for later: the getter stays black and so
// does the first page shown afterwards.
TEST_F(CoursewareBoardsTest, PenBeforeAnyBoardIsKeptBlackUntilTheFirstPage) {
  boards_->SetPenColor(kRed);
  EXPECT_EQ(boards_->GetPenColor(), QColor("#000000"));
  AddWhite(1);
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  EXPECT_EQ(Layer(kBoardWhite, 0)->PenColor(PaintWidget::kTeacher), QColor("#000000"));
}

// Each change of page, local or to another kind, gets the pen (and erase mode) again.
TEST_F(CoursewareBoardsTest, PenAndEraseModeFollowEveryPageChange) {
  AddWhite(2);
  AddPicture(0, 2);
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  boards_->LeaveEraseMode();
  // Set after a page is shown, since the test above has a colour set earlier stay black. It is set
  // just once, so each later page must get red from the container.
  boards_->SetPen("#ff0000", "red");

  struct Step {
    int kind;
    int page;
    bool erase;  // enter erase mode before the change
  };
  // Starting from white page 0, the steps cover a change within a kind, to another kind and back,
  // first with the pen and then with erase mode entered anew before each change.
  const Step steps[] = {{kBoardWhite, 1, false},
                        {kBoardPicture, 0, false},
                        {kBoardWhite, 0, true},
                        {kBoardWhite, 1, true},
                        {kBoardPicture, 0, true}};
  for (const Step& step : steps) {
    if (step.erase) {
      boards_->EnterEraseMode();
    }
    boards_->ShowBoard(step.kind, step.page, -1, true);
    PaintWidget* layer = Layer(step.kind, step.page);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->PenColor(PaintWidget::kTeacher), kRed) << step.kind << "/" << step.page;
    EXPECT_EQ(layer->LayerMode(PaintWidget::kTeacher),
              step.erase ? PaintWidget::kEraserMode : PaintWidget::kPenMode)
        << step.kind << "/" << step.page;
    EXPECT_EQ(boards_->GetDrawMode(), step.erase ? 4 : 0);
  }
  // Here no page change follows: leaving erase mode and setting the pen must reach the picture
  // that is already on screen.
  boards_->LeaveEraseMode();
  boards_->SetPen("#0097db", "blue");
  EXPECT_EQ(Layer(kBoardPicture, 0)->LayerMode(PaintWidget::kTeacher), PaintWidget::kPenMode);
  EXPECT_EQ(Layer(kBoardPicture, 0)->PenColor(PaintWidget::kTeacher), kBlue);
}

TEST_F(CoursewareBoardsTest, RemoteChangeInOwnViewMovesOnlyTheRemoteIndex) {
  AddWhite(3);
  AddPicture(0, 2);
  boards_->ShowBoard(kBoardWhite, 1, -1, true);
  // Kept to prove that the same board object, not just the same index, stays on screen.
  DrawBoard* shown = boards_->GetShownBoardInfo().board;

  boards_->ShowBoard(kBoardWhite, 2, -1, false);
  EXPECT_EQ(boards_->GetShownPageIndex(), 1);
  EXPECT_EQ(boards_->GetShownBoardInfo().board, shown);
  EXPECT_EQ(boards_->GetLocalBoardInfo().index, 1);
  EXPECT_EQ(boards_->GetRemoteBoardInfo().index, 2);
  // A stroke layer is a child widget of its board, so its parent is the board expected here.
  EXPECT_EQ(boards_->GetRemoteBoardInfo().board, Layer(kBoardWhite, 2)->parentWidget());

  // The other side on a picture: the screen stays on the white page.
  boards_->ShowBoard(kBoardPicture, 0, -1, false);
  EXPECT_EQ(boards_->GetShownKind(), kBoardWhite);
  EXPECT_EQ(boards_->GetShownBoardInfo().board, shown);
  EXPECT_EQ(boards_->GetRemoteBoardInfo().kind, kBoardPicture);
  // The other side's strokes go to its page.
  std::list<DrawOpInfo> stroke{{1, 0.1, 0.1, QColor()}, {3, 0.5, 0.5, QColor()}};
  // Op 1 is the press and op 3 the release, at fractions of the page.
  boards_->ApplyStudentDrawOps(stroke, true);
  EXPECT_EQ(Layer(kBoardPicture, 0)->EntryFlags(), std::vector<int>{PaintWidget::kStudentUnit});
  EXPECT_TRUE(Layer(kBoardWhite, 1)->EntryFlags().empty());
}

TEST_F(CoursewareBoardsTest, BadgeNamesWhoUploadedThePicture) {
  AddWhite(1);
  AddPicture(0, 0);
  AddPicture(1, 1);
  AddPicture(2, 2);
  struct Case {
    int page;
    bool shown;
    const char* name;
  };
  for (const Case& c : {Case{0, true, "lb_class_tea_upload"}, Case{1, true, "lb_class_stu_upload"},
                        Case{2, false, ""}}) {
    boards_->ShowBoard(kBoardPicture, c.page, -1, true);
    // The container itself is not shown in the test, so isVisible would be false throughout;
    // isVisibleTo leaves the container's own state out.
    EXPECT_EQ(boards_->UploadBadge()->isVisibleTo(boards_.get()), c.shown) << c.page;
    if (c.shown) {
      EXPECT_EQ(boards_->UploadBadge()->objectName().toStdString(), c.name);
      EXPECT_EQ(boards_->UploadBadge()->pos(), QPoint(10, 10));
    }
  }
  // The loop ended on a picture without a badge. Going back to a teacher's picture turns the badge
  // on, so the white page really has to hide it.
  boards_->ShowBoard(kBoardPicture, 0, -1, true);
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  EXPECT_FALSE(boards_->UploadBadge()->isVisibleTo(boards_.get()));
  EXPECT_EQ(boards_->UploadBadge()->size(), QSize(72, 28));
}

// Kinds 2 and 3 are counted through their coursewares; 4 and -1 name no board.
TEST_F(CoursewareBoardsTest, KindsWithoutCountsAnswerEmpty) {
  AddWhite(2);
  AddPicture(0, 2);
  boards_->ShowBoard(kBoardWhite, 1, -1, true);
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 2);
  EXPECT_EQ(boards_->GetBoardCount(kBoardPicture, -1), 1);
  EXPECT_EQ(boards_->GetBoardCount(kBoardPPTImages, -1), 0);
  EXPECT_EQ(boards_->GetBoardCount(kBoardPPTH5, -1), 0);
  for (int kind : {4, -1}) {
    CoursewareBoardInfo info;
    info.kind = kind;
    info.index = 0;
    boards_->AddBoard(info);
    boards_->UpdateBoard(info);
    EXPECT_EQ(boards_->GetBoardCount(kind, -1), 0);
    const CoursewareBoardInfo answer = boards_->GetBoardInfo(kind, 0, 0);
    EXPECT_EQ(answer.index, -1);
    EXPECT_EQ(answer.board, nullptr);
    EXPECT_EQ(answer.coursewareId, -1);

    boards_->ShowBoard(kind, 0, -1, true);
    // Adding and updating such a kind leaves nothing behind, yet ShowBoard still takes over the
    // kind and page asked for, with a null board behind them.
    EXPECT_EQ(boards_->GetShownKind(), kind);
    EXPECT_EQ(boards_->GetShownPageIndex(), 0);
    EXPECT_EQ(boards_->GetShownBoardInfo().board, nullptr);
    EXPECT_EQ(boards_->GetLocalBoardInfo().index, -1);
    // There is no local board to act on, so these calls must simply return.
    boards_->ClearLocalPage();
    boards_->RotateLocalPage();
  }
  EXPECT_EQ(boards_->GetBoardCount(kBoardWhite, -1), 2);
}

// A slide the presentation moved to by itself gets the pen too.
TEST_F(CoursewareBoardsTest, PenFollowsThePresentationsSlides) {
  AddCourseware(3);
  boards_->ShowBoard(kBoardPPTImages, 0, 0, true);
  boards_->SetPen("#ff0000", "red");
  boards_->EnterEraseMode();
  boards_->LoadH5PPT(kDeck);
  // The fixture's factory fills view_ when the container asks for a presentation view, so it can
  // be used after LoadH5PPT but not before. The load has to finish before PlayH5PPT can show the
  // presentation.
  view_->Finish(true);
  boards_->PlayH5PPT();
  ASSERT_TRUE(boards_->IsH5PPTShown());
  // Slides are numbered from 1 and pages from 0, so slide 3 is page 2. The call is made by name
  // and, within one thread, runs before invokeMethod returns.
  QMetaObject::invokeMethod(boards_->PPTBoards(), "onSlideChange", Q_ARG(int, 3));
  EXPECT_EQ(boards_->GetShownPageIndex(), 2);
  EXPECT_EQ(Layer(kBoardPPTImages, 2)->PenColor(PaintWidget::kTeacher), kRed);
  EXPECT_EQ(Layer(kBoardPPTImages, 2)->LayerMode(PaintWidget::kTeacher), PaintWidget::kEraserMode);
  // The container's own count and lookup stay empty for this kind even with three pages held;
  // those are reached through the courseware's entry in the map.
  EXPECT_EQ(boards_->GetBoardCount(kBoardPPTImages, -1), 0);
  EXPECT_EQ(boards_->GetBoardCount(kBoardPPTH5, -1), 0);
  EXPECT_EQ(boards_->GetBoardInfo(kBoardPPTImages, 1, 0).board, nullptr);
  EXPECT_EQ(boards_->GetPPTCoursewares().at(0).boards.size(), 3u);

  // A white board stops the presentation and its audio.
  AddWhite(1);
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  EXPECT_FALSE(boards_->IsH5PPTShown());
  EXPECT_EQ(view_->scripts.back().toStdString(),
            "document.getElementsByTagName(\"audio\")[0].pause()");
  EXPECT_EQ(Layer(kBoardWhite, 0)->LayerMode(PaintWidget::kTeacher), PaintWidget::kEraserMode);
}

TEST_F(CoursewareBoardsTest, NewBoardsKeepTheirFilesInTheContainersFolders) {
  // Made on the helper thread.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  for (const std::u16string& folder :
       {boards_->WhiteFolder(), boards_->PictureFolder(), boards_->PPTFolder()}) {
    EXPECT_TRUE(FilePathExists(folder, true));
  }
  CoursewareBoardInfo white;
  white.index = 0;
  white.folder = u"/elsewhere/";
  boards_->AddBoard(white);
  // AddBoard writes the folder it chose back into the caller's info, replacing the one passed in.
  EXPECT_EQ(white.folder, boards_->WhiteFolder());
  CoursewareBoardInfo picture;
  picture.kind = kBoardPicture;
  picture.index = 0;
  picture.folder = u"/elsewhere/";
  boards_->AddBoard(picture);
  EXPECT_EQ(picture.folder, boards_->PictureFolder());
  CoursewareBoardInfo courseware;
  courseware.kind = kBoardPPTImages;
  courseware.coursewareId = 0;
  courseware.folder = u"/elsewhere/";
  boards_->AddBoard(courseware);
  const std::u16string held = boards_->GetPPTCoursewares().at(0).folder;
  // A prefix test: rfind from position 0 can match just at the start, so the courseware's folder
  // is the PPT folder or a path that begins with it.
  EXPECT_EQ(held.rfind(boards_->PPTFolder(), 0), 0u);
}

TEST_F(CoursewareBoardsTest, ClearUndoAndRotateReachTheirSidesPage) {
  AddWhite(2);
  boards_->ShowBoard(kBoardWhite, 0, -1, true);
  // Puts the sides on different pages, so that the same stroke list sent for both shows which page
  // each call reaches.
  boards_->ShowBoard(kBoardWhite, 1, -1, false);
  std::list<DrawOpInfo> stroke{{1, 0.1, 0.1, QColor()}, {3, 0.5, 0.5, QColor()}};
  boards_->ApplyTeacherDrawOps(stroke, true);
  boards_->ApplyStudentDrawOps(stroke, true);
  EXPECT_EQ(Layer(kBoardWhite, 0)->EntryFlags(), std::vector<int>{PaintWidget::kTeacherUnit});
  boards_->ClearLocalPage();
  // Clearing keeps the unit and marks it hidden by the teacher, which is what lets the undo bring
  // it back.
  EXPECT_EQ(Layer(kBoardWhite, 0)->EntryFlags(),
            std::vector<int>{PaintWidget::kTeacherUnit | PaintWidget::kHiddenByTeacher});
  boards_->UndoLocalPage();
  EXPECT_EQ(Layer(kBoardWhite, 0)->EntryFlags(), std::vector<int>{PaintWidget::kTeacherUnit});
  boards_->ShowBoard(kBoardWhite, 1, -1, true);
  EXPECT_EQ(Layer(kBoardWhite, 1)->EntryFlags(), std::vector<int>{PaintWidget::kStudentUnit});
  boards_->UndoRemotePage();
  // Undoing a stroke, unlike undoing a clear, removes its unit.
  EXPECT_TRUE(Layer(kBoardWhite, 1)->EntryFlags().empty());

  std::vector<int> rotations;
  boards_->SetCommandCallback([&](CallbackCommandType type, void* first, void*) {
    if (type == ImageRotated) {
      // For this command the first pointer leads to an int, so it is read after the type check and
      // copied at once.
      rotations.push_back(*static_cast<int*>(first));
    }
  });
  boards_->RotateLocalPage();
  boards_->RotateLocalPage();
  // Each call turns the page back by a quarter: 0 becomes 270, then 180.
  EXPECT_EQ(rotations, (std::vector<int>{270, 180}));
}

}  // namespace
