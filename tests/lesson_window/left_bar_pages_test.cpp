/*
 * Drives the lesson window's left bar through its tabs, page lists and boards, and checks what it
 * shows and sends out. The fixture collects two outputs: commands to the student as text such as
 * "5:1;" (command number, then arguments), and notes, the page pictures queued for upload. Leaving
 * a white board page after the start saves it on the helper thread and queues a note, so tests
 * call Settle() before reading notes. TakeCommands() also empties the record, so setup steps end
 * by clearing both records, and later checks see just the step under test.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <future>

#include "foundation/literal_text.h"
#include "foundation/task_post.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/window/ui/online_unstart_shadow_form.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "left_bar_fixture.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/program_style_sheets.h"

namespace {

using Texts = std::vector<std::string>;
using Tab = ClassOnlineLeftBarFormEx::Tab;

QString Literal(const char* key) { return GetLiteralText(key); }

// Reads the number shown to the teacher, which counts from 1 while rows and commands count from 0:
// row 2 shows 3. A label without a number reads as 0.
int PageNumber(ClassOnlineLeftBarFormEx& bar, int tab, int row) {
  return bar.ItemWidget(tab, row)->PageLabel()->text().toInt();
}

TEST_F(LeftBarTest, ANewLessonShowsTheDefaultPagesOnTheWhiteBoardTab) {
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->count(), 1);
  EXPECT_EQ(bar->List(Tab::kTabPicture)->count(), 1);
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->count(), 1);
  EXPECT_EQ(bar->CurrentTab(), Tab::kTabWhiteBoard);
  EXPECT_TRUE(bar->TabButton(Tab::kTabWhiteBoard)->isChecked());
  EXPECT_EQ(bar->AddButton()->text(), QObject::tr("CLASS_ONLINE_LEFT_BAR_BTN_ADD_0"));
  EXPECT_EQ(bar->Boards()->GetShownKind(), kBoardWhite);
  // Guards the caption comparisons below: with the text table not loaded, both sides could be
  // empty and still match.
  ASSERT_FALSE(Literal("no_picture").isEmpty()) << "the text table beside the program";
  const CoursewareBoardInfo picture = bar->Boards()->GetBoardInfo(kBoardPicture, 0, -1);
  EXPECT_EQ(QString::fromStdU16String(picture.caption), Literal("no_picture"));
  EXPECT_FALSE(picture.drawEnabled);
  const CoursewareBoardInfo courseware = bar->Boards()->GetPPTCoursewares().at(0);
  EXPECT_EQ(QString::fromStdU16String(courseware.title), Literal("no_courseware"));
  EXPECT_EQ(bar->CoursewareLoadCount(), 1);
  EXPECT_FALSE(bar->RedDot()->isVisible());
  EXPECT_FALSE(ClassOnlineLeftBarFormEx::IsMinimisedForCapture());
}

// The window sizes the bar before it shows it: the not-started cover lies
// over the whole board area from the first showing.
TEST_F(LeftBarTest, TheNotStartedCoverLiesOverTheBoardAreaFromTheFirstShowing) {
  bar->show();
  // Delivers the pending show and layout events, so that the positions and sizes below are final.
  QCoreApplication::processEvents();
  QWidget* cover = bar->UnstartShadow();
  ASSERT_TRUE(cover->isVisible());
  EXPECT_EQ(cover->pos(), bar->BoardArea()->pos());
  EXPECT_EQ(cover->size(), bar->BoardArea()->size());
  // Equal sizes alone would also hold for two widgets that were not laid out yet, so a real width
  // is asked for too.
  EXPECT_GT(cover->width(), 400);
}

// With no lesson window open, the add click gives just a toast: no page and no command. After the
// opening, two clicks make pages 1 and 2 beside the default page 0, and each new page is sent to
// the student by its index.
TEST_F(LeftBarTest, ASecondWhiteBoardWaitsForTheStart) {
  ClearToast();
  bar->SlotClickOpenAddMenu();
  EXPECT_EQ(Toast(), Literal("start_use_wb"));
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->count(), 1);
  EXPECT_TRUE(commands.empty());

  OpenWindow(42);
  bar->SlotClickOpenAddMenu();
  bar->SlotClickOpenAddMenu();
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->count(), 3);
  EXPECT_EQ(PageNumber(*bar, Tab::kTabWhiteBoard, 2), 3);
  EXPECT_EQ(bar->Boards()->GetShownPageIndex(), 2);
  EXPECT_EQ(TakeCommands(), (Texts{"5:1;", "5:2;"}));
}

TEST_F(LeftBarTest, LeavingAWhiteBoardAfterTheStartQueuesItsPicture) {
  OpenWindow(42);
  bar->SlotClickOpenAddMenu();
  bar->SlotClickOpenAddMenu();
  Settle();
  // Adding the two pages already left pages 0 and 1, which may have queued notes of their own.
  // Dropping them leaves the note of page 2 as the one expected.
  notes.clear();
  TakeCommands();

  bar->SelectTab(Tab::kTabPicture);
  Settle();
  ASSERT_EQ(notes.size(), 1u);
  const UploadCourseware& note = notes[0];
  EXPECT_EQ(note.course_id, 42u);
  EXPECT_EQ(note.type, "course-note");
  EXPECT_EQ(note.page, 2);
  EXPECT_EQ(QString::fromStdU16String(note.file_path),
            QString::fromStdU16String(bar->Boards()->WhiteFolder()) + "PC_rts_board_page2.png");
  // The name for the uploader differs from the file name on disk and ends in thirteen digits that
  // change, so it is matched by pattern. The page index in it must agree with note.page.
  EXPECT_TRUE(QRegularExpression("^PC_rtst_wb_page2_\\d{13}\\.png$")
                  .match(QString::fromStdString(note.file_name))
                  .hasMatch())
      << note.file_name;
  // The note must point at a picture that is already whole on disk, so it is decoded here and not
  // merely looked for.
  EXPECT_FALSE(QImage(QString::fromStdU16String(note.file_path)).isNull());
  EXPECT_EQ(TakeCommands(), (Texts{"11:0;"}));
  EXPECT_EQ(bar->Boards()->GetShownKind(), kBoardPicture);
}

TEST_F(LeftBarTest, APageThatCannotBeSavedQueuesNoNote) {
  OpenWindow(42);
  bar->SlotClickOpenAddMenu();
  Settle();  // the folders are made first
  notes.clear();
  TakeCommands();
  // Takes the folder away after the earlier work has settled, so the next save has nowhere to
  // write.
  ASSERT_TRUE(QDir(QString::fromStdU16String(bar->Boards()->WhiteFolder())).removeRecursively());
  bar->SelectTab(Tab::kTabPicture);
  Settle();
  EXPECT_TRUE(notes.empty());
  // The failed save must not hold up the tab change: the student is still told of picture page 0.
  EXPECT_EQ(TakeCommands(), (Texts{"11:0;"}));
}

// The GUI thread only grabs the page; while the helper thread is busy nothing is
// written or queued, and two saves of one page reach the disk and the uploader in order.
TEST_F(LeftBarTest, PageSavesWaitForTheHelperThreadAndKeepTheirOrder) {
  OpenWindow(42);
  Settle();
  notes.clear();
  std::promise<void> release;
  // Blocks the helper thread until release is set. The shared future keeps the closure copyable.
  // If an assertion leaves the test early, destroying the promise makes the future ready too, so
  // the thread is not left waiting.
  ASSERT_TRUE(PostTask(kThreadUiHelper, [held = release.get_future().share()] { held.wait(); }));
  const QString file =
      QString::fromStdU16String(bar->Boards()->WhiteFolder()) + "PC_rts_board_page0.png";
  // Clears any copy from an earlier save, so that a file found before the release could come from
  // the two saves below alone.
  QFile::remove(file);

  // Leaves page 0 twice: first blank, then with a stroke. Both pictures go to the same path, so
  // the file's content shows which save was written last.
  bar->SelectTab(Tab::kTabPicture);
  bar->SelectTab(Tab::kTabWhiteBoard);
  DrawBoard* page = bar->Boards()->GetShownBoardInfo().board;
  ASSERT_NE(page, nullptr);
  page->PenDown(10, 50);
  page->PenMove(300, 50);
  page->PenUp(300, 50);
  bar->SelectTab(Tab::kTabPicture);
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(QFile::exists(file));

  release.set_value();
  Settle();
  std::vector<std::u16string> saved;
  for (const UploadCourseware& note : notes) {
    // Counts just the notes for page 0, so a note for another page could not make up the number.
    if (note.file_path == file.toStdU16String()) {
      saved.push_back(note.file_path);
    }
  }
  EXPECT_EQ(saved.size(), 2u);
  const QImage last(file);
  ASSERT_FALSE(last.isNull());
  // The stroke runs from x 10 to x 300 at y 50, so (100, 50) lies on it. A white pixel there would
  // mean the blank first save overwrote the later one.
  EXPECT_NE(last.pixel(100, 50), qRgb(255, 255, 255)) << "the later save, with its stroke, is kept";
}

TEST_F(LeftBarTest, NothingIsSavedBeforeTheStartNorForCoursewarePages) {
  // No lesson window is open yet, so leaving the white board must queue nothing.
  bar->SelectTab(Tab::kTabPicture);
  bar->SelectTab(Tab::kTabWhiteBoard);
  Settle();
  EXPECT_TRUE(notes.empty());

  OpenWindow(42);
  BaseCoursewareInfo book;
  book.url = "book-7";
  book.pages = {"", "", ""};
  bar->OnCoursewareChosen(book, kUsedErrorBook);
  Settle();
  notes.clear();
  TakeCommands();
  bar->List(Tab::kTabCourseware)->setCurrentRow(2);
  bar->List(Tab::kTabCourseware)->setCurrentRow(1);
  Settle();
  EXPECT_TRUE(notes.empty());
  // Each row change is expected to send its page command twice, with the zero-based row as the
  // page.
  EXPECT_EQ(TakeCommands(), (Texts{"14:2;", "14:2;", "14:1;", "14:1;"}));
}

TEST_F(LeftBarTest, TabsSetTheToolBarAndTheAddText) {
  struct Case {
    int tab;
    const char* add_key;
    bool rotate_enabled;
    bool play_area_shown;
  };
  // The bar starts on the white board, so the cases begin with another tab and come back to it
  // last. Each SelectTab is then a real change.
  const Case cases[] = {
      {Tab::kTabPicture, "CLASS_ONLINE_LEFT_BAR_BTN_ADD_1", true, false},
      {Tab::kTabCourseware, "CLASS_ONLINE_LEFT_BAR_BTN_ADD_2", false, true},
      {Tab::kTabWhiteBoard, "CLASS_ONLINE_LEFT_BAR_BTN_ADD_0", false, false},
  };
  // isVisible() is false for a child of a hidden window, so the play area can be checked only on a
  // shown bar.
  bar->show();
  for (const Case& c : cases) {
    bar->SelectTab(c.tab);
    EXPECT_EQ(bar->CurrentTab(), c.tab);
    EXPECT_TRUE(bar->TabButton(c.tab)->isChecked()) << c.tab;
    EXPECT_EQ(bar->AddButton()->text(), QObject::tr(c.add_key));
    EXPECT_EQ(bar->ToolBar()->RotateButton()->isEnabled(), c.rotate_enabled) << c.tab;
    EXPECT_EQ(bar->ToolBar()->PlayArea()->isVisible(), c.play_area_shown) << c.tab;
  }
}

TEST_F(LeftBarTest, PageSwitchCommandsFollowTheKind) {
  // Both courseware kinds share command 14, and 9 gets the white board's command 5.
  const std::pair<int, std::string> cases[] = {
      {kBoardWhite, "5:4;"}, {kBoardPicture, "11:4;"}, {kBoardPPTImages, "14:4;"},
      {kBoardPPTH5, "14:4;"}, {9, "5:4;"},
  };
  for (const auto& c : cases) {
    bar->SendPageSwitch(c.first, 4);
    EXPECT_EQ(TakeCommands(), Texts{c.second}) << c.first;
  }
}

TEST_F(LeftBarTest, NetworkQualityNamesTheLabel) {
  // Levels from 0 to 5 have their own names. Values outside, such as 7 and -1, take the name of
  // level 5.
  const std::pair<int, const char*> cases[] = {
      {0, "lb_classroom_net0"}, {4, "lb_classroom_net4"}, {5, "lb_classroom_net5"},
      {7, "lb_classroom_net5"}, {-1, "lb_classroom_net5"},
  };
  for (const auto& c : cases) {
    bar->SetNetworkQuality(c.first);
    EXPECT_EQ(bar->NetworkLabel()->objectName(), c.second) << c.first;
  }
}

// The icon lies beside the native board area and so is a native window: a pixel it
// leaves unpainted shows black over a playing HTML5 deck.
TEST_F(LeftBarTest, TheNetworkIconPaintsItsWholeAreaAndEachLevelItsOwnWay) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  std::vector<QImage> levels;
  for (int level = 0; level <= 5; ++level) {
    bar->SetNetworkQuality(level);
    const QImage drawn = DrawnAlone(bar->NetworkLabel());
    EXPECT_TRUE(FullyOpaque(drawn)) << level;
    // Each level is compared with those before it, 15 pairs in all, so two levels cannot share one
    // look.
    for (const QImage& other : levels) {
      EXPECT_NE(drawn, other) << level;
    }
    levels.push_back(drawn);
  }
}

TEST_F(LeftBarTest, TheBoardKeepsFourToThreeInAnyShape) {
  bar->show();
  // One window is much too wide for four to three and the other much too tall, so the board is
  // tried against both limits.
  for (const QSize size : {QSize(1600, 612), QSize(1034, 1400)}) {
    bar->resize(size);
    QCoreApplication::processEvents();
    const QSize area = bar->BoardArea()->size();
    const QSize board = bar->Boards()->size();
    // Touching the area on at least one axis makes the board the largest that fits. A small board
    // of the right shape would fail here.
    EXPECT_TRUE(board.width() == area.width() || board.height() == area.height()) << board.width();
    EXPECT_LE(board.width(), area.width());
    EXPECT_LE(board.height(), area.height());
    // Allows for whole pixels: 801 by 601 gives 2403 against 2404.
    EXPECT_NEAR(board.width() * 3.0, board.height() * 4.0, 4.0);
    // A board that the layout could not hold would grow the window without end.
    EXPECT_LE(bar->minimumSizeHint().width(), size.width());
    EXPECT_LE(bar->minimumSizeHint().height(), size.height());
  }
}

TEST_F(LeftBarTest, ASyncRestoresTheListsAndKeepsOneItemOfEach) {
  OpenWindow(42);
  bar->SlotClickOpenAddMenu();
  bar->SlotClickOpenAddMenu();
  BaseCoursewareInfo book;
  book.url = "book-7";
  book.pages = {"", "", ""};
  bar->OnCoursewareChosen(book, kUsedErrorBook);
  // Three white pages and a chosen book are present by now. Restoring from an empty sync must drop
  // them and leave the one default item in each list.
  bar->RestoreAfterSync({});
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->count(), 1);
  EXPECT_EQ(bar->List(Tab::kTabPicture)->count(), 1);
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->count(), 1);
  EXPECT_EQ(bar->CurrentTab(), Tab::kTabWhiteBoard);
  EXPECT_EQ(bar->Boards()->GetBoardCount(kBoardWhite, -1), 1);
  EXPECT_TRUE(h5_resume->IsActive());
}

TEST_F(LeftBarTest, OnlyChangedBoardsRefreshTheirThumbnail) {
  QSignalSpy refreshed(bar.get(), &ClassOnlineLeftBarFormEx::SignalSetCurrentThumbnail);
  bar->RefreshCurrentThumbnail();
  ClassCoursewareItemFormEx* item = bar->ItemWidget(Tab::kTabWhiteBoard, 0);
  EXPECT_FALSE(item->ThumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
  // Nothing was drawn since the first refresh, so this call must not emit the signal again and the
  // count stays at 1.
  bar->RefreshCurrentThumbnail();
  EXPECT_EQ(refreshed.count(), 1);

  std::list<DrawOpInfo> stroke;
  for (int type : {1, 2, 3}) {
    DrawOpInfo op;
    op.type = type;
    op.x = 0.1 * type;
    op.y = 0.2 * type;
    stroke.push_back(op);
  }
  // The student's three points change the shown board, which makes the next refresh emit once
  // more.
  bar->ApplyStudentDrawing(stroke);
  bar->RefreshCurrentThumbnail();
  EXPECT_EQ(refreshed.count(), 2);
}

}  // namespace
