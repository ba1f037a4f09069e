// The in-lesson courseware picker and its lists against a fake library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <string>
#include <utility>
#include <vector>

#include "fake_courseware_library.h"
#include "foundation/literal_text.h"
#include "lesson/board/ui/in_class_courseware_content_widget.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/msg_box.h"

namespace {

// Makes one deck for each state with ids counting up from first_id, so Decks(100, {2, 0}) gives
// deck 100 in state 2 and deck 101 in state 0. The lists below show the decks in state 2 and drop
// those in 0, 1 and 3.
H5DocItemInfoVec Decks(int first_id, const std::vector<int>& states) {
  H5DocItemInfoVec decks;
  for (int state : states) {
    H5DocItemInfo deck;
    deck.id = first_id++;
    deck.state = state;
    decks.push_back(deck);
  }
  return decks;
}

DirInfo Folder(int64_t id, const std::u16string& name) {
  DirInfo info;
  info.id = id;
  info.folder_name = name;
  return info;
}

// The event is delivered before the call returns. The point pressed does not choose a tile; the
// tile last entered does, so tests call its Enter first.
void Press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)),
                    button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

template <typename Tile, typename Tiles>
Tile* TileAt(const Tiles& tiles, size_t index) {
  // Tiles are held in pairs with the widget second. The cast is unchecked and relies on the fake
  // library having made the tile; at() throws when the index is too large.
  return static_cast<Tile*>(tiles.at(index).second);
}

class PickerTest : public ::testing::Test {
protected:
  // Runs while library_ still exists, which the form needs in order to take back its
  // registrations.
  void TearDown() override {
    if (QWidget* open = GetInClassCoursewareForm()) {
      delete open;
    }
    // A question left open by a failed test would otherwise be found by OpenQuestion in the next
    // one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget)) {
        delete widget;
      }
    }
    // No event loop runs between tests, so deletions put off with deleteLater have to be carried
    // out here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  InClassCoursewareForm* Open() {
    return static_cast<InClassCoursewareForm*>(ShowInClassCoursewareForm());
  }

  // The form on the tab with one file of id 7 selected by a click.
  void SelectFile(InClassCoursewareForm* form, int tab) {
    form->SelectKind(tab);
    // Selecting the tab made its list ask for folder 0 in mode 1, so the replies below carry the
    // same folder and mode.
    InClassCoursewareContentWidget* list = form->List(tab);
    if (tab == kTabPPT) {
      library_.PPTPage(0, Decks(7, {2}), 1);
    } else if (tab == kTabErrorBook) {
      ErrorSubjectItem item;
      item.id = 7;
      library_.ErrorBookPage(0, {item}, 1);
    } else {
      CourseVideoItemInfo video;
      video.id = 7;
      library_.VideoPage(0, {video}, 1);
    }
    // Entering the tile tells the list where the pointer is, and the press then selects that tile.
    TileAt<FakeFileTile>(list->FileTiles(), 0)->Enter();
    Press(list);
  }

  // Built before each test body, so the port is filled by the time Open is called.
  FakeCoursewareLibrary library_;
};

TEST(PickerPort, EmptyPortGivesNoPicker) {
  SetCoursewarePickerPort({});
  EXPECT_EQ(ShowInClassCoursewareForm(), nullptr);
  EXPECT_EQ(GetInClassCoursewareForm(), nullptr);
}

TEST_F(PickerTest, OneWindowWhoseListsLoadOnTheirFirstVisitOnly) {
  InClassCoursewareForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size(), QSize(432, 527));
  EXPECT_EQ(form->Pages()->currentIndex(), 1);
  EXPECT_FALSE(form->UseButton()->isEnabled());
  // Opening again returns the window that is already there.
  EXPECT_EQ(Open(), form);
  form->SelectKind(kTabPPT);
  form->SelectKind(kTabVideo);
  // The second visit to this tab sends nothing, and 5 is no tab and leaves the current one, so
  // each list below has just two requests.
  form->SelectKind(kTabPPT);
  form->SelectKind(5);
  EXPECT_EQ(form->CurrentTab(), kTabPPT);
  EXPECT_EQ(form->Pages()->currentIndex(), 0);
  // Type 3 is the PPT tab and 2 the video tab. First pages start after -1 and ask for 8 folders or
  // 12 files.
  EXPECT_EQ(library_.folder_requests,
            (std::vector<PageRequest>{{3, 0, 0, 1, -1, 8}, {2, 0, 0, 1, -1, 8}}));
  EXPECT_EQ(library_.file_requests,
            (std::vector<PageRequest>{{3, 0, 0, 1, -1, 12}, {2, 0, 0, 1, -1, 12}}));
  EXPECT_TRUE(form->Loading()->IsShowPending()) << "the video files are still on their way";
  delete form;
  // The form was deleted directly, so its lists are already gone here and the count needs no
  // events.
  EXPECT_EQ(library_.Registrations(), 0) << "the lists forget their registrations";
}

TEST_F(PickerTest, KindsAreThePickersWhateverTheTabNumbers) {
  // The second number is what the use callbacks must receive; it is written out so that a change
  // of the tab constants cannot shift it.
  const std::pair<int, int> tabs[] = {{kTabPPT, 0}, {kTabErrorBook, 1}, {kTabVideo, 2}};
  for (const auto& [tab, kind] : tabs) {
    InClassCoursewareForm* form = Open();
    std::vector<std::string> calls;
    form->SetOne2OneUseCallback(false, [&](BaseCoursewareInfo info, int got) {
      calls.push_back("one2one " + std::to_string(info.id) + " " + std::to_string(got));
    });
    // Setting this callback disables the error-book tab button, but SelectKind still reaches that
    // tab, so all three kinds can be tried.
    form->SetClassroomUseCallback(false, [&](BaseCoursewareInfo, int got) {
      calls.push_back("classroom " + std::to_string(got));
    });
    SelectFile(form, tab);
    ASSERT_TRUE(form->UseButton()->isEnabled()) << tab;
    form->UseButton()->click();
    const std::string k = std::to_string(kind);
    // With both callbacks set both are called, the one-to-one first, with the item's id 7.
    EXPECT_EQ(calls, (std::vector<std::string>{"one2one 7 " + k, "classroom " + k}));
    // The form deletes itself later, not within the click, so it is gone only after these events.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GetInClassCoursewareForm(), nullptr) << "a use closes the picker";
  }
}

MsgBox* OpenQuestion() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A box that was answered may still exist until its deletion runs, so only a visible one
    // counts.
    if (auto* box = qobject_cast<MsgBox*>(widget); box && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

TEST_F(PickerTest, ReplacingACoursewareAsksFirstExceptForAVideo) {
  InClassCoursewareForm* form = Open();
  std::vector<int> kinds;
  // True makes the picker ask before it replaces a courseware; the callback must not run until OK
  // is clicked.
  form->SetOne2OneUseCallback(true, [&](BaseCoursewareInfo, int kind) { kinds.push_back(kind); });
  SelectFile(form, kTabPPT);
  form->UseButton()->click();
  MsgBox* box = OpenQuestion();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(kinds.empty());
  box->CancelButton()->click();
  EXPECT_TRUE(kinds.empty());
  EXPECT_EQ(GetInClassCoursewareForm(), form) << "cancel keeps the picker";

  // Cancel kept the selection too, so the same button asks again without a new choice.
  form->UseButton()->click();
  box = OpenQuestion();
  ASSERT_NE(box, nullptr);
  box->OkButton()->click();
  EXPECT_EQ(kinds, std::vector<int>{kUsedPPT});
  // Lets the used form go, so that the next Open makes a new one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  form = Open();
  form->SetOne2OneUseCallback(true, [&](BaseCoursewareInfo, int kind) { kinds.push_back(kind); });
  SelectFile(form, kTabVideo);
  form->UseButton()->click();
  // The flag is true again, yet a video is used at once. The list of kinds goes on from the first
  // form and so holds both uses.
  EXPECT_EQ(OpenQuestion(), nullptr);
  EXPECT_EQ(kinds, (std::vector<int>{kUsedPPT, kUsedVideo}));
}

TEST_F(PickerTest, ClassroomDisablesTheErrorBookTab) {
  InClassCoursewareForm* form = Open();
  form->SetClassroomUseCallback(false, nullptr);
  EXPECT_FALSE(form->ErrorBookTab()->isEnabled());
  // Neither opening the same form again nor setting the one-to-one callback enables the tab once
  // it is off.
  Open();
  form->SetOne2OneUseCallback(false, nullptr);
  EXPECT_FALSE(form->ErrorBookTab()->isEnabled());
}

TEST_F(PickerTest, PressesOutsideAFileDisableUse) {
  InClassCoursewareForm* form = Open();
  SelectFile(form, kTabVideo);
  EXPECT_TRUE(form->UseButton()->isEnabled());
  // The pointer is still on the file tile, so it is the right button alone that clears the
  // selection.
  Press(form->List(kTabVideo), Qt::RightButton);
  EXPECT_FALSE(form->UseButton()->isEnabled());
}

TEST_F(PickerTest, UseAfterTheSelectedTileWentDoesNothing) {
  struct Case {
    const char* name;
    std::function<void(FakeCoursewareLibrary&, InClassCoursewareContentWidget*)> remove;
  };
  // Three ways for the selected file 7 to leave the list: its deletion, a move from the shown
  // folder 0 to folder 3, and a new first page without files.
  const Case cases[] = {
      {"deleted", [](FakeCoursewareLibrary& library, auto*) { library.FileDeleted(2, 7); }},
      {"moved away",
       [](FakeCoursewareLibrary& library, auto*) { library.FilesMoved(2, 0, 3, {7}); }},
      {"list replaced", [](FakeCoursewareLibrary& library, auto*) { library.VideoPage(0, {}, 1); }},
  };
  for (const Case& c : cases) {
    InClassCoursewareForm* form = Open();
    int uses = 0;
    form->SetOne2OneUseCallback(false, [&](BaseCoursewareInfo, int) { ++uses; });
    SelectFile(form, kTabVideo);
    InClassCoursewareContentWidget* list = form->List(kTabVideo);
    // The pointer is kept across the removal. The list only schedules the tile's deletion, so the
    // tile can still report until the deferred deletions run below.
    auto* tile = TileAt<FakeFileTile>(list->FileTiles(), 0);
    c.remove(library_, list);
    EXPECT_TRUE(list->FileTiles().empty()) << c.name;
    tile->Enter();  // a late report of the removed tile
    EXPECT_FALSE(list->IsOnFileTile()) << c.name;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tile is now destroyed, so neither the button nor a press may go back to it, and the form
    // stays open because nothing was used.
    form->UseButton()->click();
    Press(list);
    EXPECT_EQ(uses, 0) << c.name;
    EXPECT_EQ(GetInClassCoursewareForm(), form) << c.name;
    // Open returns an existing form, so without this the next case would start with the used one.
    delete form;
  }
}

class ListTest : public ::testing::Test {
protected:
  // Must stay before list_: the port has to be filled when the list is built, and the list must be
  // destroyed first because it unregisters from this library.
  FakeCoursewareLibrary library_;
  InClassCoursewareContentWidget list_{kLibraryPPT, nullptr};
  std::vector<bool> loading_;

  void SetUp() override {
    list_.SetLoadingCallback([this](bool show) { loading_.push_back(show); });
  }
};

TEST_F(ListTest, PPTFilteringMovesTheCursorPastTheDroppedDecks) {
  list_.LoadFirstFilePage(0);
  // The second call asks for nothing, as the first page was already requested, and it does not
  // report loading again.
  list_.LoadFirstFilePage(0);
  EXPECT_EQ(library_.file_requests.size(), 1u);
  EXPECT_EQ(loading_, std::vector<bool>{true});
  // 12 decks, 3 of them still converting.
  library_.PPTPage(0, Decks(100, {2, 0, 2, 1, 2, 2, 3, 2, 2, 2, 2, 2}), 1);
  // The decks have ids 100 to 111; 101, 103 and 106 are dropped, which leaves nine tiles. The last
  // deck, 111, is itself shown, and the cursor ends on it.
  EXPECT_EQ(list_.FileTiles().size(), 9u);
  EXPECT_EQ(list_.FileCursor(), 111);
  EXPECT_EQ(library_.file_requests.size(), 1u);
  EXPECT_EQ(loading_, (std::vector<bool>{true, false}));
}

TEST_F(ListTest, PPTContinuationAsksOnFromTheMovedCursor) {
  std::vector<int> states(20, 0);
  // Only decks 202 and 204 can be shown. Two of the twelve wanted leave ten open, so the cursor
  // goes ten places past 204.
  states[2] = 2;
  states[4] = 2;
  list_.LoadFirstFilePage(0);
  library_.PPTPage(0, Decks(200, states), 1);
  EXPECT_EQ(list_.FileTiles().size(), 2u);
  EXPECT_EQ(list_.FileCursor(), 214) << "ten places after the second shown deck";
  ASSERT_EQ(library_.file_requests.size(), 2u);
  // The continuation asks in mode 0, whose reply adds to the tiles already there.
  EXPECT_EQ(library_.file_requests.back(), (PageRequest{3, 0, 0, 0, 214, 12}));

  // Decks 300 to 309 are shown, ten of twelve, and the cursor lands two places past the last of
  // them, on 311.
  library_.PPTPage(0, Decks(300, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0}), 0);
  EXPECT_EQ(list_.FileTiles().size(), 12u);
  EXPECT_EQ(list_.FileCursor(), 311) << "the reply's last entry when the count runs past it";
  EXPECT_EQ(library_.file_requests.size(), 3u) << "2 + 10 shown reach 12: continuation stops";
  // Thirteen decks with nothing to show arrive, and this time no further request follows.
  library_.PPTPage(0, Decks(400, std::vector<int>(13, 1)), 0);
  EXPECT_EQ(library_.file_requests.size(), 3u) << "the counter starts again";
}

TEST_F(ListTest, NestedRepliesOfUnconvertedDecksEnd) {
  // Answers each request from inside it with 13 decks that cannot be shown, so a list that kept
  // asking would nest without end. The values are taken from the request before the reply goes
  // out, as the reply may add another request to the vector.
  library_.file_responder = [this](const PageRequest& request) {
    library_.PPTPage(request.folder, Decks(request.after + 1, std::vector<int>(13, 0)),
                     request.mode);
  };
  list_.LoadFirstFilePage(0);
  // What counts is that the chain stops; the exact number below this bound is left open.
  EXPECT_LE(library_.file_requests.size(), 14u);
  EXPECT_TRUE(list_.FileTiles().empty());
}

TEST_F(ListTest, RepliesForAnotherFolderOrFormAreDropped) {
  library_.FolderPage(3, 0, {Folder(5, u"a")}, 1);
  list_.OpenFolder(5);
  // Three replies that must be dropped: a folder page and a file page for the folder just left,
  // then one for folder 5 with form type 2 where the list has 0.
  library_.FolderPage(3, 0, {Folder(6, u"late")}, 1);
  library_.PPTPage(0, Decks(1, {2}), 1);
  library_.PPTPage(5, Decks(1, {2}), 0, 2);
  EXPECT_TRUE(list_.FolderTiles().empty());
  EXPECT_TRUE(list_.FileTiles().empty());
  // The same reply with the right folder and form type is taken, which shows that the earlier ones
  // failed on those alone.
  library_.PPTPage(5, Decks(1, {2}), 0);
  EXPECT_EQ(list_.FileTiles().size(), 1u);
}

TEST_F(ListTest, EmptyTextFollowsTheFolders) {
  // An empty folder page is enough for the text to appear, though no file page has come.
  library_.FolderPage(3, 0, {}, 1);
  EXPECT_FALSE(list_.EmptyText()->isHidden());
  library_.FolderCreated(3, 0, Folder(9, u"new"));
  EXPECT_TRUE(list_.EmptyText()->isHidden());
  // The cursor moves to the new folder's id, so a later page continues after it.
  EXPECT_EQ(list_.FolderCursor(), 9);
  ASSERT_EQ(list_.FolderTiles().size(), 1u);
  // The parent is folder 4 while the root is shown, so no tile is added.
  library_.FolderCreated(3, 4, Folder(10, u"elsewhere"));
  EXPECT_EQ(list_.FolderTiles().size(), 1u);
}

TEST_F(ListTest, BackDoesNothingAtTheRootAndReturnsFromAFolder) {
  list_.GoBack();
  EXPECT_TRUE(library_.folder_requests.empty());
  EXPECT_TRUE(library_.file_requests.empty());

  library_.FolderPage(3, 0, {Folder(5, u"第一单元")}, 1);
  auto* folder = TileAt<FakeFolderTile>(list_.FolderTiles(), 0);
  // On a folder a press opens it at once, where on a file it only selects.
  folder->Enter();
  Press(&list_);
  EXPECT_EQ(list_.CurrentFolderId(), 5);
  EXPECT_FALSE(list_.ReturnButton()->isHidden());
  EXPECT_EQ(list_.DirectoryName()->text(), "第一单元");
  // Opening a folder asks for both lists from the start, in mode 0 and not the 1 of a tab's first
  // load.
  EXPECT_EQ(library_.folder_requests.back(), (PageRequest{3, 0, 5, 0, -1, 8}));
  EXPECT_EQ(library_.file_requests.back(), (PageRequest{3, 0, 5, 0, -1, 12}));

  // Backspace takes the same way back as the return button.
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&list_, &backspace);
  EXPECT_EQ(list_.CurrentFolderId(), 0);
  EXPECT_TRUE(list_.ReturnButton()->isHidden());
  EXPECT_EQ(list_.DirectoryTip()->text(), GetLiteralText("current_station"));
  EXPECT_EQ(list_.DirectoryName()->text(), GetLiteralText("all_files"));
  EXPECT_EQ(library_.folder_requests.back(), (PageRequest{3, 0, 0, 0, -1, 8}));
  const size_t requests = library_.folder_requests.size();
  // Back at the root already, the slot sends nothing more.
  list_.SlotReturn();
  EXPECT_EQ(library_.folder_requests.size(), requests);
}

TEST_F(ListTest, AFolderPressAfterAFileSelectionOpensTheFolderAndDropsTheHighlight) {
  library_.FolderPage(3, 0, {Folder(5, u"a")}, 1);
  library_.PPTPage(0, Decks(1, {2}), 1);
  auto* file = TileAt<FakeFileTile>(list_.FileTiles(), 0);
  file->Enter();
  Press(&list_);
  EXPECT_TRUE(file->IsHighlighted());
  BaseCoursewareInfo info;
  EXPECT_TRUE(list_.GetSelectedCourseware(info));
  EXPECT_EQ(info.id, 1);

  auto* folder = TileAt<FakeFolderTile>(list_.FolderTiles(), 0);
  // Follows the pointer from one tile to the other: the file reports that it was left before the
  // folder is entered.
  file->Leave();
  folder->Enter();
  Press(&list_);
  // Opening the folder removed this tile from the list, but its deletion is deferred, so it can be
  // read until the events at the end.
  EXPECT_FALSE(file->IsHighlighted());
  EXPECT_EQ(list_.CurrentFolderId(), 5);
  EXPECT_FALSE(list_.GetSelectedCourseware(info));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ListWithoutPort, SendsNothingAndRegistersNothing) {
  // No fixture is used here, as its library would fill the port.
  SetCoursewarePickerPort({});
  InClassCoursewareContentWidget list(kLibraryVideo, nullptr);
  list.LoadFirstFolderPage(0);
  list.LoadFirstFilePage(0);
  list.OpenFolder(3);
  BaseCoursewareInfo info;
  EXPECT_FALSE(list.GetSelectedCourseware(info));
  // When nothing is selected the id reads -1, which no item has.
  EXPECT_EQ(info.id, -1);
}

TEST_F(ListTest, ExpandingWithExactlyEightFoldersLoadsMore) {
  // 8 comes last because only a full page sends a request, and the check after the loop needs one
  // to look at.
  for (int count : {7, 9, 8}) {
    DirInfoVec folders;
    for (int i = 0; i < count; ++i) {
      folders.push_back(Folder(i + 1, u"f"));
    }
    // Nine folders are cut to the collapsed page size of 8, so they count as a full page just as
    // eight do, and seven do not.
    const int taken = std::min(count, list_.FolderPageSize());
    library_.FolderPage(3, 0, folders, 1);
    EXPECT_EQ(static_cast<int>(list_.FolderTiles().size()), taken);
    // Cleared so that the counts below cover only this round's expanding and collapsing.
    library_.folder_requests.clear();
    list_.SlotLayoutFolderExtend();
    EXPECT_EQ(list_.FolderPageSize(), 12);
    EXPECT_EQ(library_.folder_requests.size(), taken == 8 ? 1u : 0u) << count;
    list_.SlotLayoutFolderExtend();
    EXPECT_EQ(library_.folder_requests.size(), taken == 8 ? 1u : 0u) << "collapsing never loads";
  }
  // The folders have ids 1 to 8, so the next page is asked for after id 8.
  EXPECT_EQ(library_.folder_requests.back(), (PageRequest{3, 0, 0, 0, 8, 8}));
}

}  // namespace
