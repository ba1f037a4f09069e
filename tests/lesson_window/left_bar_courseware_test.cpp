/*
 * Drives the left bar with decks, error books, videos and converted pages, and checks the commands
 * it sends and what its lists, captions and toasts show. Choosing courseware fills a page list and
 * sends commands; playing a deck further needs a loaded presentation view, a started lesson and a
 * new enough student. TakeCommands empties the record, so a later check covers just what came
 * since. The resume delay passes just when h5_resume is advanced.
 */
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "foundation/literal_text.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "fake_pen.h"
#include "left_bar_fixture.h"
#include "tests/lesson_board_picker/fake_courseware_library.h"
#include "tests/support/fresh_data_home.h"
#include "ui_kit/msg_box.h"

namespace {

using Texts = std::vector<std::string>;
using Tab = ClassOnlineLeftBarFormEx::Tab;

std::vector<std::string> PageUrls(int count) {
  std::vector<std::string> urls;
  for (int i = 1; i <= count; ++i) {
    urls.push_back("https://cdn.example.com/p" + std::to_string(i) + ".jpg");
  }
  return urls;
}

std::string JsonOf(const std::vector<std::string>& urls) {
  std::string json = "[";
  for (const std::string& url : urls) {
    // A size above 1 means an entry already follows the bracket, so a comma goes first: a and b
    // give ["a","b"]. Nothing is escaped, so the addresses must hold no quotes.
    json += (json.size() > 1 ? ",\"" : "\"") + url + "\"";
  }
  return json + "]";
}

// The page pictures and the HTML5 address are separate: with an empty url the deck still has its
// pages but cannot be played.
BaseCoursewareInfo Deck(int pages, const std::string& url) {
  BaseCoursewareInfo info;
  info.id = 31;
  info.title = u"分数的意义";
  info.pages = PageUrls(pages);
  info.url = url;
  return info;
}

TEST_F(LeftBarTest, AddCodesOpenThePickerOnTheirTab) {
  FakeCoursewareLibrary library;
  const std::pair<int, int> cases[] = {{2, kTabPPT}, {4, kTabVideo}, {6, kTabErrorBook}};
  for (const auto& c : cases) {
    bar->SlotAddCourseware(c.first);
    auto* picker = dynamic_cast<InClassCoursewareForm*>(GetInClassCoursewareForm());
    ASSERT_NE(picker, nullptr) << c.first;
    EXPECT_EQ(picker->CurrentTab(), c.second) << c.first;
    delete picker;
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(LeftBarTest, APickedPPTPlaysAsHtml5) {
  FakeCoursewareLibrary library;
  OpenWindow(42);
  bar->SlotAddCourseware(2);
  auto* picker = dynamic_cast<InClassCoursewareForm*>(GetInClassCoursewareForm());
  ASSERT_NE(picker, nullptr);
  // Called as if the replace question had been answered with OK, so no message box has to be
  // clicked.
  picker->OnReplaceConfirmed(kMsgBoxOk, Deck(12, kDeck), kUsedPPT);

  // The board reports the page it shows, then the bar tells the page it picked.
  EXPECT_EQ(TakeCommands(), (Texts{"39:" + JsonOf(PageUrls(12)) + ";",
                                   std::string("47:") + kDeck + ";", "14:0;", "14:0;"}));
  QListWidget* list = bar->List(Tab::kTabCourseware);
  ASSERT_EQ(list->count(), 12);
  // Rows count from 0 and labels from 1, so row 11 shows 12.
  EXPECT_EQ(bar->ItemWidget(Tab::kTabCourseware, 11)->PageLabel()->text(), "12");
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(bar->CurrentTab(), Tab::kTabCourseware);
  // One load is already counted before anything is picked, so the first pick makes it 2.
  EXPECT_EQ(bar->CoursewareLoadCount(), 2);
  ASSERT_EQ(view->loads.size(), 1u);
  EXPECT_EQ(view->loads[0].toString().toStdString(), kDeck);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(LeftBarTest, ADeckPickedFromAnyTabOffersItsPlayButton) {
  for (const int tab : {Tab::kTabWhiteBoard, Tab::kTabPicture, Tab::kTabCourseware}) {
    SCOPED_TRACE(tab);
    bar->SlotButtonsClicked(tab);
    bar->OnCoursewareChosen(Deck(3, kDeck), kUsedPPT);
    // isHidden reads the widget's own flag; isVisible would be false here, as the bar itself is
    // never shown.
    EXPECT_FALSE(bar->ToolBar()->PlayArea()->isHidden());
    EXPECT_EQ(bar->ToolBar()->PlayCaption()->text(), GetLiteralText("courseware_play"));
  }
}

TEST_F(LeftBarTest, AnErrorBookWithoutPagesShowsNoCourseware) {
  bar->OnCoursewareChosen(BaseCoursewareInfo(), kUsedErrorBook);
  // With no pages and no address the list is sent empty and no deck address follows.
  EXPECT_EQ(TakeCommands(), (Texts{"21:[];", "14:0;", "14:0;"}));
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->count(), 1);
  const CoursewareBoardInfo shown = bar->Boards()->GetPPTCoursewares().at(0);
  EXPECT_EQ(QString::fromStdU16String(shown.caption), GetLiteralText("no_courseware"));
}

TEST_F(LeftBarTest, PageListsOverTheBoundAreDropped) {
  // Both lie above the bound, which is 200 inclusive: 201 is dropped here and 200 is taken at the
  // end.
  const int counts[] = {201, 1000};
  for (int count : counts) {
    bar->OnCoursewareChosen(Deck(count, kDeck), kUsedPPT);
    bar->OnLocalPPTConverted(true, PageUrls(count));
  }
  // A success without pages and a failure with pages are dropped as well.
  bar->OnLocalPPTConverted(true, {});
  bar->OnLocalPPTConverted(false, PageUrls(3));
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->count(), 1);
  EXPECT_EQ(bar->CoursewareLoadCount(), 1);

  bar->OnLocalPPTConverted(true, PageUrls(200));
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->count(), 200);
}

TEST_F(LeftBarTest, AVideoWaitsForTheStartThenFollowsTheWhiteBoards) {
  BaseCoursewareInfo video;
  video.title = u"口算练习";
  video.url = "https://cdn.example.com/v/clip.mp4";
  ClearToast();
  // No lesson window is open yet, so the pick ends in a toast and is not kept for later.
  bar->OnCoursewareChosen(video, kUsedVideo);
  EXPECT_EQ(Toast(), GetLiteralText("start_use_wb"));
  EXPECT_TRUE(commands.empty());

  OpenWindow(42);
  bar->OnCoursewareChosen(video, kUsedVideo);
  EXPECT_EQ(TakeCommands(), (Texts{"49:https://cdn.example.com/v/clip.mp4,video;", "5:1;"}));
  const CoursewareBoardInfo page = bar->Boards()->GetBoardInfo(kBoardWhite, 1, -1);
  EXPECT_EQ(page.mediaUrl, video.url);
  EXPECT_EQ(page.imageUrl, video.url + "?vframe/jpg/offset/0");
  // Row 0 is the board that was there from the start; the video page is added after it and
  // selected, matching the 1 in the last command.
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->currentRow(), 1);

  // The command separates address and kind with a comma, so an address holding one is refused: no
  // command and still two boards.
  video.url = "https://cdn.example.com/v/a,b.mp4";
  bar->OnCoursewareChosen(video, kUsedVideo);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(bar->List(Tab::kTabWhiteBoard)->count(), 2);
}

TEST_F(LeftBarTest, PlayingWaitsForANewEnoughStudentAndTheStart) {
  struct Case {
    int peer_version;
    uint64_t course_id;
    const char* toast;
  };
  // The first case has a started lesson but version 5, the second version 9 but course id 0, so
  // each fails one condition.
  const Case cases[] = {
      {5, 42, "CLASS_ONLINE_WINDOW_MSG_TOAST_3"},
      {9, 0, "use_only_start_class"},
  };
  bar->OnCoursewareChosen(Deck(3, kDeck), kUsedPPT);
  view->Finish(true);
  for (const Case& c : cases) {
    OpenWindow(c.course_id)->peer_version = c.peer_version;
    ClearToast();
    bar->ToolBar()->PlayButton()->click();
    const QString expected = c.toast[0] == 'C' ? QObject::tr(c.toast) : GetLiteralText(c.toast);
    EXPECT_EQ(Toast(), expected) << c.toast;
    EXPECT_FALSE(bar->Boards()->IsH5PPTShown());
  }

  OpenWindow(42);
  bar->ToolBar()->PlayButton()->click();
  EXPECT_TRUE(bar->Boards()->IsH5PPTShown());
  EXPECT_EQ(bar->ToolBar()->PlayCaption()->text(), GetLiteralText("play_over"));
  // isVisibleTo asks whether the label would show if the bar did, as the bar is never shown.
  EXPECT_TRUE(bar->ItemWidget(Tab::kTabCourseware, 0)->StateLabel()->isVisibleTo(bar.get()));

  bar->ToolBar()->PlayButton()->click();
  EXPECT_FALSE(bar->Boards()->IsH5PPTShown());
  EXPECT_EQ(bar->ToolBar()->PlayCaption()->text(), GetLiteralText("courseware_play"));
}

// The deck tells its slide only after it moved, and may be further on by the
// time the report is heard: the bar follows the report and sends nothing back.
TEST_F(LeftBarTest, ADecksSlideReportIsFollowedAndNotSentBack) {
  FakePen pen;
  GetLessonWindowPorts().pen_manager = [&pen] { return &pen; };
  OpenWindow(42);
  bar->OnCoursewareChosen(Deck(3, kDeck), kUsedPPT);
  view->Finish(true);
  bar->ToolBar()->PlayButton()->click();
  bar->ToolBar()->NextButton()->click();
  // Drops what the clicks caused, so that what remains comes from the report.
  view->scripts.clear();
  commands.clear();

  // Slides count from 1 and pages from 0, so slide 2 becomes page 1 in the commands and the row.
  QMetaObject::invokeMethod(view->script_object, "onSlideChange", Q_ARG(int, 2));

  EXPECT_TRUE(view->scripts.empty()) << view->scripts.front().toStdString();
  EXPECT_EQ(TakeCommands(), (Texts{"48:1,0;", "14:1;"}));
  EXPECT_EQ(bar->List(Tab::kTabCourseware)->currentRow(), 1);
  EXPECT_TRUE(bar->ItemWidget(Tab::kTabCourseware, 1)->StateLabel()->isVisibleTo(bar.get()));
  // Following a slide also has to aim the pen at the board of the new page.
  EXPECT_EQ(pen.last_target, bar->Boards()->PPTBoards()->GetPageInfo(1).board);
}

TEST_F(LeftBarTest, PlayProblemsShowTheirToasts) {
  const std::pair<int, const char*> cases[] = {
      {0, "uploaded_courseware_show"},
      {1, "courseware_support_screening_reupload"},
      {2, "courseware_loading_animation_try_again"},
  };
  for (const auto& c : cases) {
    ClearToast();
    bar->OnH5PlayState(c.first);
    EXPECT_EQ(Toast(), GetLiteralText(c.second)) << c.first;
  }
  OpenWindow(42);
  bar->OnCoursewareChosen(Deck(2, ""), kUsedPPT);
  ClearToast();
  bar->ToolBar()->PlayButton()->click();
  EXPECT_EQ(Toast(), GetLiteralText("courseware_support_screening_reupload"));
  // An address is there, but the view has not reported a finished load for it.
  bar->OnCoursewareChosen(Deck(2, "http://courseware.example.com:8443/h5/deck/index.html"),
                          kUsedPPT);
  ClearToast();
  bar->ToolBar()->PlayButton()->click();
  EXPECT_EQ(Toast(), GetLiteralText("courseware_loading_animation_try_again"));
  EXPECT_FALSE(bar->Boards()->IsH5PPTShown());
}

TEST_F(LeftBarTest, AStoppedSyncResumesAfterHalfASecond) {
  OpenWindow(42);
  bar->OnCoursewareChosen(Deck(3, kDeck), kUsedPPT);
  view->Finish(true);
  bar->ToolBar()->PlayButton()->click();
  ASSERT_TRUE(bar->Boards()->IsH5PPTShown());
  bar->RestoreAfterSync({});
  // The delay is probed on both sides of 500 ms: at 499 the caption already offers play, and one
  // more step ends the timer.
  h5_resume->Advance(499);
  EXPECT_EQ(bar->ToolBar()->PlayCaption()->text(), GetLiteralText("courseware_play"));
  h5_resume->Advance(1);
  EXPECT_FALSE(h5_resume->IsActive());
  EXPECT_FALSE(bar->Boards()->IsH5PPTShown());
}

TEST_F(LeftBarTest, ASyncWithoutADeckLeavesTheWhiteBoardsWithoutThePlayButton) {
  bar->RestoreAfterSync({});
  h5_resume->Advance(500);
  EXPECT_EQ(bar->CurrentTab(), Tab::kTabWhiteBoard);
  EXPECT_TRUE(bar->ToolBar()->PlayArea()->isHidden());
}

}  // namespace
