/*
 * Tests the board panel as a whole: its tabs, lists, tools, pen colours, courseware pop-up,
 * student strip, network icon and thumbnail timer. A fixture passes in ports that turn each lesson
 * command into text in sent and make a recording board container, or on request the program's own
 * container over a fake view. A test acts on the panel, or fires a callback the container holds,
 * then compares the text from Take and the container's records. Commands carry their type before
 * the colon and their values after it. The ports refuse tokens and uploads, so finished pictures
 * are handed to the panel directly.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/pop_courseware_item_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "classroom/ui/board/wid_before_class_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "fake_board_container.h"
#include "foundation/app_config.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/command_text.h"
#include "tests/lesson_board_ppt/fake_presentation_view.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/wait_until.h"

namespace {

// Builds the record of a finished upload, so the panel's handling can be tested without the
// uploader running.
UploadImage Uploaded(const std::string& url, const std::u16string& path) {
  UploadImage picture;
  picture.success = true;
  picture.url = url;
  picture.filePath = path;
  return picture;
}

// The panel with a recording board container and lesson channel, or with the
// program's board container over a presentation view that loads nothing.
struct BoardPanelFixture {
  explicit BoardPanelFixture(bool started = true, bool real_boards = false)
      : started_flag(started) {
    BoardPanelPorts ports;
    ports.send_command = [this](int type, const void* first, const void* second) {
      sent.push_back(CommandText::Format(type, first, second));
    };
    ports.make_boards = [this](const std::u16string&, QWidget* parent) -> BaseCourseware* {
      boards = new FakeBoardContainer(parent);
      return boards;
    };
    if (real_boards) {
      // Replaces the factory before the panel is built, because the panel makes its container in
      // its constructor. With the program's container, boards stays null, so such tests go through
      // panel->Boards().
      ports.make_boards = [this](const std::u16string&, QWidget* parent) -> BaseCourseware* {
        return new CoursewareBoards(
            kOwnView, false, folder.path().toStdU16String(), parent, [this](QWidget* view_parent) {
              auto made = std::make_unique<FakePresentationView>(view_parent);
              // The view is handed over to the container; the raw pointer lets a test read what
              // was loaded.
              view = made.get();
              return made;
            });
      };
    }
    // Read through the fixture on each call, so a test can start the class later by setting
    // started_flag.
    ports.class_started = [this] { return started_flag; };
    ports.window = []() -> QWidget* { return nullptr; };
    ports.pen = []() -> LessonPenDevice* { return nullptr; };
    ports.installation_id = [] { return std::string("0123456789ab"); };
    ports.upload.now_ms = [] { return int64_t{1700000000000}; };
    ports.upload.request_token = [](const std::string&, ClassroomDataUpload::TokenDone done) {
      done(false, std::string(), std::string());
    };
    ports.upload.upload = [](const std::string&, const std::u16string&, const std::string&,
                             const std::string&,
                             ClassroomDataUpload::UploadDone done) { done(false, std::string()); };
    auto h5 = std::make_unique<TestDelayTimer>();
    panel = std::make_unique<LeftClassroomFormEx>(nullptr, ports, std::move(h5),
                                                  std::make_unique<TestDelayTimer>());
    sent.clear();
  }

  // Hands out the commands sent so far and empties the record, so each check covers the commands
  // since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(sent);
    return taken;
  }

  bool started_flag;
  QTemporaryDir folder;
  FakeBoardContainer* boards = nullptr;
  FakePresentationView* view = nullptr;
  std::vector<std::string> sent;
  // Last member and so destroyed first, as its ports write to the members above.
  std::unique_ptr<LeftClassroomFormEx> panel;
};

// Leaves the id alone; the panel numbers a courseware when it takes it in, starting at 1.
BaseCoursewareInfo Deck(const std::string& name, std::vector<std::string> pages) {
  BaseCoursewareInfo info;
  info.name = name;
  info.title = QString::fromStdString(name).toStdU16String();
  info.pages = std::move(pages);
  return info;
}

TEST(LeftClassroomFormEx, StartsOnWhiteBoardZeroWithThePlaceholders) {
  BoardPanelFixture f;
  EXPECT_EQ(f.panel->BoardType(), LeftClassroomFormEx::kTypeWhite);
  EXPECT_EQ(f.panel->WhiteList()->count(), 1);
  EXPECT_EQ(f.panel->PictureList()->count(), 1);
  // Id 0 is the placeholder courseware, which has a list of its own before any deck is added.
  ASSERT_NE(f.panel->CoursewareList(0), nullptr);
  EXPECT_EQ(f.panel->CoursewareList(0)->count(), 1);
  EXPECT_EQ(f.panel->TabButton(0)->objectName(), QStringLiteral("btn_white_board_checked"));
  EXPECT_EQ(f.panel->TabButton(1)->objectName(), QStringLiteral("btn_classroom_pic_board"));
  EXPECT_EQ(f.panel->AddButton()->text(), QStringLiteral("添加白板"));
  EXPECT_TRUE(f.panel->Overlay()->isVisibleTo(f.panel.get()));
  EXPECT_FALSE(f.panel->Overlay()->NoteLabel()->text().isEmpty());
  ASSERT_FALSE(f.boards->shown.empty());
  EXPECT_EQ(f.boards->shown.back().kind, 0);
  EXPECT_EQ(f.boards->shown.back().page, 0);
}

// Each tool sends its lesson command with its values.
TEST(LeftClassroomFormEx, BoardActionsSendTheirLessonCommands) {
  struct Case {
    const char* action;
    std::function<void(BoardPanelFixture&)> run;
    std::vector<std::string> commands;
  };
  // White board 0 exists from the start, so a new one is announced as 1. The tab shown already
  // sends nothing when clicked again.
  const std::vector<Case> cases = {
      {"clear", [](BoardPanelFixture& f) { f.panel->SlotDrawClean(); }, {"18:;"}},
      {"undo", [](BoardPanelFixture& f) { f.panel->SlotDrawUndo(); }, {"16:;"}},
      {"new white board", [](BoardPanelFixture& f) { f.panel->SlotAddCourseware(5); }, {"5:1;"}},
      {"picture tab", [](BoardPanelFixture& f) { f.panel->TabButton(1)->click(); }, {"11:0;"}},
      {"same tab again", [](BoardPanelFixture& f) { f.panel->TabButton(0)->click(); }, {}},
      {"board event 3 swaps its values",
       [](BoardPanelFixture& f) {
         // The board reports page 4 first and courseware 2 second; the command carries the
         // courseware id first, as "34:2,4;".
         int page = 4;
         int id = 2;
         f.boards->event(PPTPageChanged, &page, &id);
       },
       {"34:2,4;"}},
      {"unknown board events are dropped",
       [](BoardPanelFixture& f) {
         // Two named types and a bare 42 are dropped alike; the second call also passes null as
         // its second value, which therefore must not be read.
         int value = 7;
         f.boards->event(RawCommand, &value, &value);
         f.boards->event(ImageRotated, &value, nullptr);
         f.boards->event(static_cast<CallbackCommandType>(42), &value, &value);
       },
       {}},
  };
  for (const Case& c : cases) {
    BoardPanelFixture f;
    c.run(f);
    std::vector<std::string> sent = f.Take();
    // Only the command types matter where the text of a type holds more.
    EXPECT_EQ(sent, c.commands) << c.action;
  }
}

TEST(LeftClassroomFormEx, DrawKindsBecomeTheirCommands) {
  // Kinds 2 and 3 keep their number and 7 to 9 become 43 to 45; the others listed, 4 and 10 among
  // them, give 1.
  const std::vector<std::pair<int, int>> kinds = {{0, 1},  {1, 1},  {2, 2},  {3, 3}, {4, 1},
                                                  {7, 43}, {8, 44}, {9, 45}, {10, 1}};
  for (const auto& kind : kinds) {
    EXPECT_EQ(LeftClassroomFormEx::DrawCommandOf(kind.first), kind.second) << kind.first;
  }
  BoardPanelFixture f;
  DrawOpInfo op;
  op.type = 7;
  op.x = 0.25;
  op.y = 0.5;
  f.boards->draw(op);
  const std::vector<std::string> sent = f.Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 3), "43:");
}

TEST(LeftClassroomFormEx, PenColoursAndTheEraser) {
  BoardPanelFixture f;
  // Unticking the eraser before the menu was ever opened brings the black pen.
  f.panel->EraseBox()->setChecked(true);
  EXPECT_TRUE(f.boards->erasing);
  // Taking up the eraser is a local matter: no command goes out until a pen returns.
  EXPECT_TRUE(f.Take().empty());
  f.panel->EraseBox()->setChecked(false);
  EXPECT_FALSE(f.boards->erasing);
  EXPECT_EQ(f.Take(), std::vector<std::string>{"4:000000;"});
  EXPECT_EQ(f.boards->pens.back(), "#000000");

  // Each row gives the number of the colour, the command it sends and the button's name
  // afterwards. Black comes last so that it has to replace another colour.
  const std::vector<std::tuple<int, std::string, const char*>> colours = {
      {2, "4:ff0000;", "btn_classroom_red_pen"},
      {3, "4:0097db;", "btn_classroom_blue_pen"},
      {1, "4:000000;", "btn_classroom_black_pen"},
  };
  for (const auto& colour : colours) {
    // Unticking the box sends a pen command of its own, as seen above. Choosing a colour also
    // unticks it, yet exactly one command may go out, and with the new colour.
    f.panel->EraseBox()->setChecked(true);
    f.panel->OnPenColorChosen(std::get<0>(colour));
    EXPECT_FALSE(f.panel->EraseBox()->isChecked());
    EXPECT_FALSE(f.boards->erasing);
    EXPECT_EQ(f.Take(), std::vector<std::string>{std::get<1>(colour)});
    EXPECT_EQ(f.panel->PenButton()->objectName(), QString(std::get<2>(colour)));
  }
  f.panel->OnPenColorChosen(4);
  EXPECT_TRUE(f.Take().empty());
}

TEST(LeftClassroomFormEx, BoardsTakeTheLargestFourThreeRectangle) {
  // The smaller limit wins and fractions are cut: 737 x 500 would allow a height of 552, so the
  // height rules and 500 * 4 / 3 = 666.6 gives 666. For 736 x 1000 the width rules: 736 * 3 / 4 =
  // 552. An area without width comes back as it is.
  const std::vector<std::pair<QSize, QSize>> sizes = {
      {{1000, 600}, {800, 600}}, {{800, 900}, {800, 600}}, {{400, 300}, {400, 300}},
      {{0, 500}, {0, 500}},      {{737, 500}, {666, 500}}, {{736, 1000}, {736, 552}}};
  for (const auto& size : sizes) {
    EXPECT_EQ(LeftClassroomFormEx::FitFourThree(size.first), size.second) << size.first.width();
  }
}

// The overlay and the boards follow the board area when the class window is
// maximised or resized, also when that happened while it was minimised.
TEST(LeftClassroomFormEx, OverlayAndBoardsFollowTheBoardArea) {
  BoardPanelFixture f;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(f.panel.get());
  // Sizes and states as the test sets them, not as a platform would change them.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(1000, 700);
  window.show();
  QWidget* area = f.panel->BoardArea();
  // The overlay covers the area exactly, the boards take the 4:3 part of it, and the icon sits 70
  // from the right edge and 10 from the top. The area's size is read at each call, so the check
  // holds for any window size.
  auto follows = [&] {
    return f.panel->Overlay()->geometry() == area->geometry() &&
           f.boards->size == LeftClassroomFormEx::FitFourThree(area->size()) &&
           f.panel->NetworkIcon()->pos() == QPoint(area->width() - 70, 10);
  };
  window.resize(1920, 1050);
  EXPECT_TRUE(WaitUntil(follows));

  // A resize while minimised, and the window manager gives the window back
  // at that size.
  window.setWindowState(Qt::WindowMinimized);
  window.resize(1200, 800);
  // Still out of step while minimised, which proves that the return to normal does the work below.
  EXPECT_FALSE(follows());
  // Sets the state and sends the change event without asking the platform, just as when the window
  // manager restores the window.
  window.overrideWindowState(Qt::WindowNoState);
  EXPECT_TRUE(WaitUntil(follows));
  EXPECT_EQ(window.size(), QSize(1200, 800));

  // The window goes out of scope before the fixture and deletes its children. The panel belongs to
  // a unique_ptr, so it has to leave the window first or it would be deleted twice.
  layout->removeWidget(f.panel.get());
  f.panel->setParent(nullptr);
}

TEST(LeftClassroomFormEx, WhiteBoardsAndVideosWaitForTheStart) {
  BoardPanelFixture f(false);
  f.panel->SlotAddCourseware(5);
  BaseCoursewareInfo video;
  video.url = "https://cdn.example/clip.mp4";
  f.panel->OnUseCourseware(video, 2);
  EXPECT_EQ(f.panel->WhiteList()->count(), 1);
  EXPECT_TRUE(f.Take().empty());
  f.started_flag = true;
  f.panel->OnUseCourseware(video, 2);
  EXPECT_EQ(f.panel->WhiteList()->count(), 2);
  // The video is announced first, then the white board it is placed on; board 1 follows the one
  // there from the start.
  const std::vector<std::string> sent = f.Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "49:https://cdn.example/clip.mp4,video;");
  EXPECT_EQ(sent[1], "5:1;");
  EXPECT_EQ(f.boards->added.back().imageUrl, video.url + "?vframe/jpg/offset/0");
}

TEST(LeftClassroomFormEx, CoursewaresAreNumberedAndASixthIsRefused) {
  BoardPanelFixture f;
  for (int i = 1; i <= 5; ++i) {
    f.panel->OnUseCourseware(Deck("deck" + std::to_string(i), {"https://cdn.example/p1.jpg"}), 0);
    const std::vector<std::string> sent = f.Take();
    ASSERT_GE(sent.size(), 1u) << i;
    EXPECT_EQ(sent[0].substr(0, 3 + std::to_string(i).size()), "33:" + std::to_string(i));
    EXPECT_EQ(f.panel->CurrentCoursewareId(), i);
  }
  // The refused deck uses up no id: the local deck added below still gets 6.
  f.panel->OnUseCourseware(Deck("deck6", {"https://cdn.example/p1.jpg"}), 0);
  EXPECT_TRUE(f.Take().empty());
  EXPECT_EQ(f.panel->CoursewareList(6), nullptr);
  EXPECT_EQ(f.panel->CoursewarePopUp()->Coursewares().size(), 5u);

  // A local deck is named by its id; deleting the shown one falls back to the oldest.
  for (PopCoursewareItemFormEx* row : f.panel->CoursewarePopUp()->Rows()) {
    if (row->GetInfo().id == 5) {
      row->DeleteButton()->click();
    }
  }
  // The values are the id and the page count, here one page.
  EXPECT_EQ(f.Take().front(), "35:5,1;");
  EXPECT_EQ(f.boards->deleted, std::vector<int>{5});
  EXPECT_EQ(f.panel->CurrentCoursewareId(), 1);
  f.panel->OnLocalDeckConverted(true, u"lesson.pdf", {"https://cdn.example/l1.jpg"});
  EXPECT_EQ(f.panel->CoursewarePopUp()->Coursewares().back().name, "6");
  EXPECT_EQ(f.panel->CurrentCoursewareId(), 6);
  // A failed conversion adds nothing: four decks were left, the converted one makes five.
  f.panel->OnLocalDeckConverted(false, u"broken.pdf", {});
  EXPECT_EQ(f.panel->CoursewarePopUp()->Coursewares().size(), 5u);
}

// The class keeps every deck it was given: one chosen again from the list of
// coursewares comes back on the board, with its presentation.
TEST(LeftClassroomFormEx, ADeckChosenAgainFromTheListComesBackWithItsPresentation) {
  const char kHost[] = "https://courseware.example.com:8443";
  const std::string kFirst = std::string(kHost) + "/h5/first/index.html";
  AppConfig::SetHost("API_PPT_HOST", kHost);
  BoardPanelFixture f(true, true);
  BaseCoursewareInfo first = Deck("first", {"", "", ""});
  first.url = kFirst;
  f.panel->OnUseCourseware(first, 0);
  f.panel->OnUseCourseware(Deck("second", {"", ""}), 0);
  ASSERT_EQ(f.panel->CurrentCoursewareId(), 2);
  EXPECT_EQ(f.panel->Boards()->GetPPTCoursewares().size(), 3u) << "the placeholder and both decks";

  f.panel->SlotOnDocSelected(f.panel->CoursewarePopUp()->Coursewares().front());
  ASSERT_EQ(f.panel->CurrentCoursewareId(), 1);
  // Selecting row 2 in the list of courseware 1 must bring up that page on the board, not just
  // move the selection.
  f.panel->CoursewareList(1)->setCurrentRow(2);
  const CoursewareBoardInfo shown = f.panel->Boards()->GetShownBoardInfo();
  EXPECT_EQ(shown.coursewareId, 1);
  EXPECT_EQ(shown.index, 2);
  EXPECT_NE(shown.board, nullptr);
  EXPECT_EQ(f.panel->Boards()->GetLoadedH5PPTUrl(), kFirst);
  ASSERT_NE(f.view, nullptr);
  EXPECT_EQ(f.view->loads.back(), QUrl(QString::fromStdString(kFirst)));
}

TEST(LeftClassroomFormEx, DeletingTheOnlyCoursewareLeavesThePlaceholder) {
  BoardPanelFixture f;
  f.panel->OnUseCourseware(Deck("deck", {"https://cdn.example/a.jpg", "https://cdn.example/b.jpg"}),
                           0);
  f.Take();
  f.panel->SlotDeleteCoursewareById(1);
  // Id 1 and its two pages; with no deck left, id 0, the placeholder, becomes current.
  EXPECT_EQ(f.Take().front(), "35:1,2;");
  EXPECT_EQ(f.panel->CurrentCoursewareId(), 0);
  EXPECT_TRUE(f.panel->CoursewareTitle()->text().isEmpty());
  // A courseware without a page list carries the count 0.
  f.panel->SlotDeleteCoursewareById(9);
  EXPECT_EQ(f.Take().front(), "35:9,0;");
}

// Pictures land on the board of the number in their address; one without "_page" is page 0.
TEST(LeftClassroomFormEx, UploadedPicturesAreAnnouncedAndShown) {
  BoardPanelFixture f;
  f.panel->SlotUploadImageSuccess(
      {Uploaded("https://store.example/PC_0123456789ab_rtst_pic_page0_1", u"/tmp/a.png"),
       Uploaded("https://store.example/PC_0123456789ab_rtst_pic_page1_2", u"/tmp/b.png")},
      0);
  // Picture 0 takes the placeholder's item, so two pictures give two items and the last one is
  // selected.
  EXPECT_EQ(f.panel->PictureList()->count(), 2);
  EXPECT_EQ(f.panel->PictureList()->currentRow(), 1);
  EXPECT_EQ(f.panel->BoardType(), LeftClassroomFormEx::kTypePicture);
  const std::vector<std::string> sent = f.Take();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], "6:https://store.example/PC_0123456789ab_rtst_pic_page0_1;");
  EXPECT_EQ(sent.back(), "11:1;");
  // Pictures are added in order, so the last record but one is picture 0.
  const CoursewareBoardInfo& first = f.boards->added[f.boards->added.size() - 2];
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(first.imageUrl, "https://store.example/PC_0123456789ab_rtst_pic_page0_1");
  // Page 0 is taken already, so its item is used again and the list does not grow.
  f.panel->SlotUploadImageSuccess({Uploaded("https://store.example/plain.png", u"/tmp/c.png")}, 0);
  EXPECT_EQ(f.boards->added.back().index, 0);
  EXPECT_EQ(f.panel->PictureList()->count(), 2);
}

TEST(LeftClassroomFormEx, StudentStripGetsTheRoomsEmptyPlaces) {
  BoardPanelFixture f;
  ASSERT_NE(f.panel->GetMemberForm(), nullptr);
  EXPECT_EQ(f.panel->GetMemberForm()->parentWidget()->parentWidget(), f.panel.get());
  const int before = f.panel->GetMemberForm()->RowCount();
  f.panel->AddEmptyStudentRows(6);
  EXPECT_EQ(f.panel->GetMemberForm()->RowCount(), before + 6);
  f.panel->HideBeforeClassOverlay();
  EXPECT_FALSE(f.panel->Overlay()->isVisibleTo(f.panel.get()));
}

TEST(LeftClassroomFormEx, NetworkIconFollowsTheLevel) {
  BoardPanelFixture f;
  // Levels 0 to 5 have a look each; values outside, such as 6 and -1, take that of 5.
  const std::vector<std::pair<int, const char*>> levels = {{0, "lb_classroom_net0"},
                                                           {5, "lb_classroom_net5"},
                                                           {6, "lb_classroom_net5"},
                                                           {-1, "lb_classroom_net5"},
                                                           {2, "lb_classroom_net2"}};
  for (const auto& level : levels) {
    f.panel->SetNetworkQuality(level.first);
    EXPECT_EQ(f.panel->NetworkIcon()->objectName(), QString(level.second)) << level.first;
  }
}

// The icon lies beside the native board area and so is a native window: a pixel it
// leaves unpainted shows black over a playing HTML5 deck.
TEST(LeftClassroomFormEx, NetworkIconPaintsItsWholeAreaAndEachLevelItsOwnWay) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  BoardPanelFixture f;
  std::vector<QImage> levels;
  for (int level = 0; level <= 5; ++level) {
    f.panel->SetNetworkQuality(level);
    const QImage drawn = DrawnAlone(f.panel->NetworkIcon());
    EXPECT_TRUE(FullyOpaque(drawn)) << level;
    // Compares with each level drawn before it, so all six pictures have to differ, pair by pair.
    for (const QImage& other : levels) {
      EXPECT_NE(drawn, other) << level;
    }
    levels.push_back(drawn);
  }
}

// One GUI-thread timer renders the thumbnails, however often the class starts.
TEST(LeftClassroomFormEx, ThumbnailsRefreshOnOneTimerStartedOnce) {
  BoardPanelFixture f;
  EXPECT_EQ(f.panel->ThumbnailTimer(), nullptr);
  f.panel->RefreshThumbnailAfterStart();
  QTimer* timer = f.panel->ThumbnailTimer();
  ASSERT_NE(timer, nullptr);
  f.panel->RefreshThumbnailAfterStart();
  f.panel->RefreshThumbnailAfterStart();
  EXPECT_EQ(f.panel->ThumbnailTimer(), timer);
  int timers = 0;
  // Counts by interval among all timer children, so a second refresh timer would show up even if
  // the panel no longer pointed to it.
  for (QTimer* child : f.panel->findChildren<QTimer*>()) {
    timers += child->interval() == LeftClassroomFormEx::kThumbnailRefreshMs ? 1 : 0;
  }
  EXPECT_EQ(timers, 1);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->thread(), f.panel->thread());
}

TEST(LeftClassroomFormEx, ResyncRebuildsListsAndThePopUp) {
  BoardPanelFixture f;
  // The container reports no white board and three pictures; the lists are rebuilt from these
  // counts.
  f.boards->counts = {{0, 0}, {1, 3}};
  CoursewareBoardInfo deck;
  deck.kind = 2;
  deck.coursewareId = 4;
  deck.title = u"复习";
  deck.pageUrls = {"https://cdn.example/a.jpg", "https://cdn.example/b.jpg"};
  f.boards->coursewares = {{4, deck}};
  f.panel->OnSyncServerDataEnd({});
  // The white list keeps its first item even when no white board is reported.
  EXPECT_EQ(f.panel->WhiteList()->count(), 1);
  EXPECT_EQ(f.panel->PictureList()->count(), 3);
  ASSERT_NE(f.panel->CoursewareList(4), nullptr);
  EXPECT_EQ(f.panel->CoursewareList(4)->count(), 2);
  ASSERT_EQ(f.panel->CoursewarePopUp()->Coursewares().size(), 1u);
  // The name is the courseware's id as text, not its title.
  EXPECT_EQ(f.panel->CoursewarePopUp()->Coursewares().front().name, "4");
  // A courseware added after the resync takes the next id.
  f.Take();
  f.panel->OnUseCourseware(Deck("deck", {"https://cdn.example/x.jpg"}), 0);
  // Numbering goes on from the id taken over, 4, not from the number of decks, which was 1.
  EXPECT_EQ(f.panel->CurrentCoursewareId(), 5);
}

}  // namespace
