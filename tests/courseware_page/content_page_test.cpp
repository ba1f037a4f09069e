/*
 * Tests the courseware page against recorded service requests: lists, selection, folders,
 * renaming, deleting, uploads, menus and file dialogs. ShowRoot fills the page by answering its
 * requests in turn, Hover and Press act on it as a mouse would, and Sent counts the requests it
 * made. Work that leaves the GUI thread is made predictable by holding or flushing a task thread
 * and then processing events, so a test can look at the page before and after an answer. The page
 * history, the toast, the key maker and the file item ports are shared by the process, so tests
 * that change them clear or restore them.
 */
#include "courseware/ui/my_courseware_content_widget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <thread>

#include "courseware/doc_db_record.h"
#include "courseware/transform_ppt_ports.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/courseware_file_menu.h"
#include "courseware/ui/file_item_ports.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/ppt_file_item.h"
#include "courseware/ui/video_file_item.h"
#include "courseware_page_fixture.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/startup/meta_type_list.h"
#include "shell/navigation/stack_widget_manager.h"
#include "tests/support/file_dialog_seen.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/s_toast.h"

namespace {

// The helper threads start before the first test: this one makes the video keys, and the next
// looks up file sizes and what is on disk.
const bool kVideoKeyThread = StartTaskThreadsForRun(TaskThreadBit(kThreadMoreTaskHelper));
const bool kDiskThread = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Stands in for the video key's MD5: holds the thread that makes it until the
// test lets it go, and remembers which thread that was.
class HeldVideoKeyMaker {
public:
  // A promise hands out its future once, so it is made shared here; every key made while this
  // object lives waits on the same release.
  HeldVideoKeyMaker() : released_(release_.get_future().share()) {
    RegisterMetaTypes();
    MyCoursewareContentWidget::SetVideoKeyMaker(
        [this](const std::string&, QiNiuUploadInfo* upload, const std::u16string&) {
          // Written before entered_ is set, so Thread may be read once WaitEntered has returned
          // true.
          thread_ = std::this_thread::get_id();
          entered_ = true;
          // The time limit keeps the task thread from hanging for good when a test fails before
          // its release.
          released_.wait_for(kTestDeadline);
          left_ = true;
          upload->key = u"key of " + upload->filePath;
          upload->md5 = "md5";
        });
  }
  ~HeldVideoKeyMaker() {
    // The order matters: the held thread has to be released before the flush can end, and it must
    // have left the lambda, which uses this object, before the object goes. The empty function
    // then takes the lambda out of the page class.
    Release();
    FlushTaskThread(kThreadMoreTaskHelper);
    MyCoursewareContentWidget::SetVideoKeyMaker({});
  }
  void Release() {
    // Tests release by themselves and the destructor does so again; a second set_value on the same
    // promise would throw.
    if (!set_) {
      set_ = true;
      release_.set_value();
    }
  }
  std::thread::id Thread() const { return thread_; }
  // True once a key is being made, held.
  bool WaitEntered() const {
    return WaitUntil([this] { return entered_.load(); });
  }
  bool Holding() const { return entered_ && !left_; }

private:
  // Must stay declared before released_, whose initialiser takes the future from it.
  std::promise<void> release_;
  std::shared_future<void> released_;
  bool set_ = false;
  std::atomic<bool> entered_{false};
  std::atomic<bool> left_{false};
  std::thread::id thread_;
};

class ContentPageTest : public CoursewarePageTest {
protected:
  void SetUp() override {
    CoursewarePageTest::SetUp();
    // The history is a singleton, so entries of an earlier test would otherwise show up in this
    // one.
    StackWidgetManager::GetInstance()->Clear();
    // Kind 3 is the page of decks; tests of videos build a page of kind 2.
    page = std::make_unique<MyCoursewareContentWidget>(3);
    page->resize(800, 540);
  }
  void TearDown() override {
    page.reset();
    // Tiles and windows closed with deleteLater stay queued without an event loop, so they are
    // deleted here, before the base fixture takes its part down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CoursewarePageTest::TearDown();
  }
  // The root's first pages: folders, then decks.
  void ShowRoot(int folders, int decks, int state = 2) {
    // Each request is answered before the next one is made, because AnswerLast goes to the latest.
    // Folders get ids from 1 and decks from 101: ShowRoot(2, 4) gives folders 1 and 2 and decks
    // 101 to 104. The state goes into every deck: 1 is still converting, 2 is done.
    page->LoadFoldersOnce(0);
    AnswerLast(Folders(1, folders));
    page->LoadFiles(0, 1);
    AnswerLast(Decks(101, 100 + decks, state));
  }
  BaseFileItem* File(int index) const { return page->FileTiles().at(index).second; }
  // Uploads through the page, once the file's size has been looked up.
  static void Upload(MyCoursewareContentWidget& target, const std::u16string& path) {
    // The call only starts the size lookup. Flushing the helper thread lets the lookup run, and
    // processing events brings its result to the page, so the tile exists or the refusal was shown
    // on return.
    target.UploadFile(path);
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }
  // Presses are sent to the page, which acts on the tile that was entered and not left since, so a
  // test hovers before it presses.
  void Hover(QWidget* tile) { Send(tile, QEvent::Enter); }
  std::vector<int64_t> SelectedIds() const {
    std::vector<int64_t> ids;
    // Walks the tiles in grid order, so the ids come out in that order whatever the order of
    // selection.
    for (const auto& entry : page->FileTiles()) {
      for (BaseFileItem* selected : page->SelectedFiles()) {
        if (selected == entry.second) {
          ids.push_back(entry.first);
        }
      }
    }
    return ids;
  }

  std::unique_ptr<MyCoursewareContentWidget> page;
};

TEST_F(ContentPageTest, PagesKeepTheirSizesAndTheEndOfTheGridAsksForMore) {
  // Of the 30 decks received the page shows 24 and of the 30 folders 14. The paging ids are those
  // of the last tiles shown, 124 and 14.
  ShowRoot(30, 30);
  EXPECT_EQ(page->FolderTiles().size(), 14u);
  EXPECT_EQ(page->FolderPagingId(), 14);
  ASSERT_EQ(page->FileTiles().size(), 24u);
  EXPECT_EQ(page->FilePagingId(), 124);
  EXPECT_TRUE(page->EmptyPage()->isHidden());

  // The end of the grid continues after the last tile; the model had kept 30.
  QScrollBar* bar = page->FileArea()->verticalScrollBar();
  // The page has not been shown, so the scroll range is set by hand. Stopping at 200 first makes
  // the move to the maximum a separate change, which must send exactly one request.
  bar->setRange(0, 500);
  bar->setValue(200);
  const size_t before = Sent();
  bar->setValue(500);
  ASSERT_EQ(Sent(), before + 1);
  // The offset is the 30 decks the model holds, not the 24 shown. The next page of 24 tiles then
  // ends at 148, made up of 125 to 130 from the model and 131 to 148 from the answer.
  EXPECT_EQ(LastParam("offset"), "30");
  AnswerLast(Decks(131, 160));
  ASSERT_EQ(page->FileTiles().size(), 48u);
  EXPECT_EQ(page->FileTiles().back().first, 148);
  EXPECT_TRUE(page->EmptyPage()->isHidden());
}

TEST_F(ContentPageTest, EmptyRootShowsBothEmptyStates) {
  ShowRoot(0, 0);
  EXPECT_FALSE(page->EmptyPage()->isHidden());
  EXPECT_FALSE(page->EmptyFolderText()->isHidden());
}

// A first list, of files or of folders, that fails is no word that the
// library is empty, and the tab's next visit asks for it again; once it came,
// a visit asks nothing.
TEST_F(ContentPageTest, AFailedFirstListClaimsNoEmptyLibraryAndIsAskedAgain) {
  using Page = MyCoursewareContentWidget;
  const struct {
    const char* list;
    std::function<void(Page&)> load;
    std::function<QWidget*(Page&)> emptyState;
    std::function<size_t(Page&)> tiles;
    Json::Value rows;
  } lists[] = {
      {"files", [](Page& p) { p.LoadFiles(0, -1); }, [](Page& p) { return p.EmptyPage(); },
       [](Page& p) { return p.FileTiles().size(); }, Decks(101, 103)},
      {"folders", [](Page& p) { p.LoadFoldersOnce(0); },
       [](Page& p) { return p.EmptyFolderText(); }, [](Page& p) { return p.FolderTiles().size(); },
       Folders(1, 3)},
  };
  for (const auto& list : lists) {
    for (const int code : {500, -1}) {
      SCOPED_TRACE(std::string(list.list) + " " + std::to_string(code));
      // A list that has come is not asked for again, so each case needs a page that has loaded
      // nothing yet.
      page = std::make_unique<Page>(3);
      page->resize(800, 540);
      const size_t before = Sent();
      list.load(*page);
      ASSERT_EQ(Sent(), before + 1);
      FailLast(code);
      // isVisibleTo asks whether the widget would show if the page did. The page itself is hidden
      // here, so isVisible would be false in every case and prove nothing.
      EXPECT_FALSE(list.emptyState(*page)->isVisibleTo(page.get()));
      EXPECT_EQ(list.tiles(*page), 0u);
      list.load(*page);
      ASSERT_EQ(Sent(), before + 2);
      AnswerLast(list.rows);
      EXPECT_EQ(list.tiles(*page), 3u);
      EXPECT_FALSE(list.emptyState(*page)->isVisibleTo(page.get()));
      // The third visit comes after a success and must send nothing, so the count stays at two.
      list.load(*page);
      EXPECT_EQ(Sent(), before + 2);
    }
  }
}

TEST_F(ContentPageTest, ResultsOfOtherViewsAndFoldersAreFilteredByMode) {
  ShowRoot(3, 3);
  // The page starts with 3 tiles and every answer carries 5 decks, so 3 means that the page
  // ignored the answer and 5 that it took it. The accepted case stands last because it changes the
  // tiles.
  const struct {
    int folder;
    int increase;
    int tag;
    size_t files_after;
  } cases[] = {
      {0, 0, 1, 3},  // a continuation for the move dialog
      {7, 1, 2, 3},  // another folder
      {0, 1, 1, 5},  // a refresh from another view replaces the tiles
  };
  for (const auto& c : cases) {
    Manager().GetFiles(3, c.tag, c.folder, c.increase, -1, 24);
    AnswerLast(Decks(201, 205));
    EXPECT_EQ(page->FileTiles().size(), c.files_after) << c.folder << c.increase << c.tag;
  }
}

TEST_F(ContentPageTest, SelectionByMouseAndModifiers) {
  ShowRoot(2, 6);
  // Presses name tiles by index and the result names decks by id, so index 2 is deck 103. In the
  // last case the second shift press still counts from index 1, not from 3: indexes 1 to 5 are
  // decks 102 to 106.
  const struct {
    const char* name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> presses;
    std::vector<int64_t> selected;
  } cases[] = {
      {"plain", {{2, Qt::NoModifier}}, {103}},
      {"plain moves", {{2, Qt::NoModifier}, {4, Qt::NoModifier}}, {105}},
      {"ctrl adds", {{1, Qt::NoModifier}, {3, Qt::ControlModifier}}, {102, 104}},
      {"ctrl toggles off", {{1, Qt::ControlModifier}, {1, Qt::ControlModifier}}, {}},
      {"shift range", {{1, Qt::NoModifier}, {4, Qt::ShiftModifier}}, {102, 103, 104, 105}},
      {"shift backwards", {{4, Qt::NoModifier}, {2, Qt::ShiftModifier}}, {103, 104, 105}},
      {"shift keeps anchor",
       {{1, Qt::NoModifier}, {3, Qt::ShiftModifier}, {5, Qt::ShiftModifier}},
       {102, 103, 104, 105, 106}},
  };
  for (const auto& c : cases) {
    for (const auto& entry : page->FileTiles()) {
      // Without this the tile hovered last would take the press that is meant for empty space, and
      // the selection of the case before would remain.
      Send(entry.second, QEvent::Leave);
    }
    Press(page.get(), Qt::LeftButton);  // empty space clears
    for (const auto& press : c.presses) {
      Hover(File(press.first));
      Press(page.get(), Qt::LeftButton, press.second);
    }
    EXPECT_EQ(SelectedIds(), c.selected) << c.name;
    // Every tile is checked, so a highlight left on a tile that is no longer selected fails too.
    for (const auto& entry : page->FileTiles()) {
      const bool selected =
          std::find(c.selected.begin(), c.selected.end(), entry.first) != c.selected.end();
      EXPECT_EQ(entry.second->IsHighlighted(), selected) << c.name << " " << entry.first;
    }
  }
}

TEST_F(ContentPageTest, ShiftWithoutAnchorStartsAtTheFirstTile) {
  ShowRoot(0, 5);
  // With no earlier press the range starts at index 0, so shift on index 2 selects 101 to 103.
  Hover(File(2));
  Press(page.get(), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), (std::vector<int64_t>{101, 102, 103}));
}

TEST_F(ContentPageTest, RightPressInsideASelectionKeepsIt) {
  ShowRoot(1, 4);
  Hover(File(0));
  Press(page.get(), Qt::LeftButton);
  Hover(File(2));
  Press(page.get(), Qt::LeftButton, Qt::ControlModifier);
  Press(page.get(), Qt::RightButton);
  EXPECT_EQ(SelectedIds(), (std::vector<int64_t>{101, 103}));
  EXPECT_TRUE(page->TileMenu()->isVisible() || !page->isVisible());
  Hover(File(3));
  // Tile 3 lies outside the selection, so the right press drops 101 and 103 and selects 104 alone.
  Press(page.get(), Qt::RightButton);
  EXPECT_EQ(SelectedIds(), (std::vector<int64_t>{104}));
}

TEST_F(ContentPageTest, MenuStaysInsideThePage) {
  // Near the edge the menu opens to the upper left of the pointer: 700 - 104 = 596 and 500 - 120 =
  // 380. The last two rows mark the limit: 691, 415 stays as it is, and one pixel further gives
  // 692 - 104 = 588 and 416 - 120 = 296.
  const struct {
    int x, y;
    QPoint at;
  } cases[] = {{700, 500, {596, 380}},
               {100, 100, {100, 100}},
               {691, 415, {691, 415}},
               {692, 416, {588, 296}}};
  for (const auto& c : cases) {
    EXPECT_EQ(MyCoursewareContentWidget::MenuPosition(c.x, c.y, QSize(104, 120)), c.at)
        << c.x << "," << c.y;
  }
}

TEST_F(ContentPageTest, FolderClickOpensItWritesHistoryAndBackspaceReturns) {
  StackWidgetManager* history = StackWidgetManager::GetInstance();
  const PageHistoryEntry marker{kPageCourseware, -1, 99, 3};
  ShowRoot(3, 2);
  // A known entry goes in before the click, so that one step back must land on it and one step
  // forward on the entry the folder wrote.
  history->PushPage(marker);
  Hover(page->FolderTiles().at(1).second);
  Press(page.get(), Qt::LeftButton);
  EXPECT_EQ(page->GetCurrentFolderId(), 2);
  EXPECT_TRUE(page->AddFolderButton()->isHidden());
  EXPECT_EQ(page->DirectoryName()->text(), "folder 2");
  EXPECT_EQ(page->DirectoryTip()->text(),
            GetLiteralText("current_station") + GetLiteralText("all_files") + "/");
  EXPECT_EQ(history->GoBackward(), marker);
  EXPECT_EQ(history->GoForward(), (PageHistoryEntry{kPageCourseware, -1, 2, 3}));
  // Inside a folder the model answers folders at once (none), so the page is free again.
  EXPECT_FALSE(page->IsBusy());
  AnswerLast(Decks(301, 302));
  EXPECT_EQ(page->FileTiles().size(), 2u);

  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  // Each round starts with the marker as the single entry. Leaving folder 2 adds the root's entry,
  // so a step back finds the marker. At the root Backspace adds nothing, and a step back finds
  // none.
  for (const bool inside : {true, false}) {
    history->Clear();
    history->PushPage(marker);
    QCoreApplication::sendEvent(page.get(), &backspace);
    EXPECT_EQ(page->GetCurrentFolderId(), 0);
    EXPECT_FALSE(page->AddFolderButton()->isHidden());
    // Only a step out of a folder writes the root's entry.
    EXPECT_EQ(history->GoBackward().IsNone(), !inside) << inside;
  }
}

// Before the mend a folder list that never came left the page unable to open folders.
TEST_F(ContentPageTest, AFolderListThatNeverComesFreesThePageAfterItsTimeOut) {
  auto timer = std::make_unique<TestDelayTimer>();
  // The page takes ownership of the timer; this plain pointer stays usable as long as the page
  // keeps it.
  TestDelayTimer* clock = timer.get();
  page->SetBusyTimer(std::move(timer));
  // The root's folder list goes to the service and is never answered.
  Manager().GetFolders(3, 0, 0, 1, -1, 1);
  page->OpenFolder(0);
  EXPECT_TRUE(page->IsBusy());
  // One millisecond before the limit the page must still be busy, and reaching the limit exactly
  // must free it.
  clock->Advance(MyCoursewareContentWidget::kBusyTimeoutMs - 1);
  EXPECT_TRUE(page->IsBusy());
  clock->Advance(1);
  EXPECT_FALSE(page->IsBusy());
}

TEST_F(ContentPageTest, FolderBarExpandsAndAsksForMoreOnlyWithExactlyFourteen) {
  // Fourteen is the folded page size, so a full list may have more behind it, while 13 is known to
  // be everything. The first click raises the size to 21 and the second brings it back to 14.
  for (const int shown : {13, 14}) {
    page = std::make_unique<MyCoursewareContentWidget>(3);
    page->LoadFoldersOnce(0);
    AnswerLast(Folders(1, shown));
    const size_t before = Sent();
    page->FolderExtendButton()->click();
    EXPECT_EQ(Sent() - before, shown == 14 ? 1u : 0u) << shown;
    EXPECT_EQ(page->FolderPageSize(), 21);
    page->FolderExtendButton()->click();
    EXPECT_EQ(page->FolderPageSize(), 14);
    // Requests left open by one round are answered, so they don't remain for the next round's
    // page.
    AnswerRest();
  }
}

TEST_F(ContentPageTest, DeletedAndMovedFilesLeaveAndTheTargetReloads) {
  ShowRoot(2, 4);
  Manager().DeleteFile(3, 0, 102);
  // The answer has no rows: the page drops the tile because the request succeeded, not because a
  // new list came. After 102 is deleted and 101 and 103 are moved, 104 is left and is also the
  // paging id.
  AnswerLast(Json::Value(Json::arrayValue));
  EXPECT_EQ(page->FileTiles().size(), 3u);
  Manager().MoveFilesToFolder(3, 0, 1, {101, 103});
  AnswerLast(Json::Value(Json::arrayValue));
  EXPECT_EQ(page->FileTiles().size(), 1u);
  EXPECT_EQ(page->FilePagingId(), 104);
}

TEST_F(ContentPageTest, RenamesKeepTheExtensionOfDecksAndVideos) {
  // The extension is taken from the current name, so a deck that has none gets none. Kind 1 sends
  // the typed text unchanged.
  const struct {
    int kind;
    std::u16string current, typed, sent;
  } cases[] = {{3, u"lesson.pptx", u"intro", u"intro.pptx"},
               {3, u"lesson", u"intro", u"intro"},
               {2, u"clip.mp4", u"a", u"a.mp4"},
               {1, u"book.png", u"b", u"b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MyCoursewareContentWidget::RenamedFileName(c.kind, c.current, c.typed), c.sent);
  }
}

// The confirmation pop-up an operation of the page has shown, if any.
ConfirmationPopUpForm* ShownPopUp() {
  ConfirmationPopUpForm* shown = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* pop_up = qobject_cast<ConfirmationPopUpForm*>(window)) {
      // Pop-ups of earlier operations may still exist hidden, so only a visible one counts; the
      // result is null when there is none.
      shown = pop_up->isVisible() ? pop_up : shown;
    }
  }
  return shown;
}

// Confirming a rename with nothing typed keeps the name and says why; a typed name goes out.
TEST_F(ContentPageTest, AnEmptyRenameIsRefusedWithItsReason) {
  ShowRoot(1, 1);
  const struct {
    QWidget* tile;
    const char* reason;
  } cases[] = {{File(0), "file_name_cannot_be_empty"},
               {page->FolderTiles().at(0).second, "folder_name_cannot_be_empty"}};
  for (const auto& c : cases) {
    for (const QString typed : {QString(), QString("intro")}) {
      Hover(c.tile);
      Press(page.get(), Qt::RightButton);
      // The pointer leaves the tile before the action runs, as it does on the way to the menu. The
      // rename must still go to the tile that was pressed.
      Send(c.tile, QEvent::Leave);
      page->OnMenuAction(2);
      ConfirmationPopUpForm* ask = ShownPopUp();
      ASSERT_NE(ask, nullptr);
      const size_t before = Sent();
      ask->InputEdit()->setText(typed);
      ask->RightButton()->click();
      EXPECT_EQ(Sent() - before, typed.isEmpty() ? 0u : 1u) << c.reason;
      bool told = false;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
          told = told || (window->isVisible() && label->text() == GetLiteralText(c.reason));
        }
        // The windows are closed while the labels are searched, so that neither this pop-up nor
        // its message is found again in the next round.
        if (window->inherits("ConfirmationPopUpForm") || window->inherits("MsgBox")) {
          window->close();
        }
      }
      EXPECT_EQ(told, typed.isEmpty()) << c.reason;
      AnswerRest();
    }
  }
}

TEST_F(ContentPageTest, UploadBoundsAndKinds) {
  // The limits are exclusive: a deck must be smaller than 100 * 1024 * 1024 = 104857600 bytes and
  // a video smaller than 500 * 1024 * 1024 = 524288000. Zero and -1, the size of a missing file,
  // are refused.
  const struct {
    int kind;
    int64_t size;
    bool allowed;
  } sizes[] = {{3, 0, false},  {3, 1, true},         {3, 104857599, true},  {3, 104857600, false},
               {3, -1, false}, {2, 524287999, true}, {2, 524288000, false}, {2, 0, false}};
  for (const auto& c : sizes) {
    EXPECT_EQ(MyCoursewareContentWidget::SizeAllowed(c.kind, c.size), c.allowed)
        << c.kind << " " << c.size;
  }
  const struct {
    std::u16string extension;
    int kind;
  } kinds[] = {{u".ppt", 1}, {u".PPTX", 2}, {u".pdf", 3}, {u".key", 0}, {u"", 0}};
  for (const auto& c : kinds) {
    EXPECT_EQ(MyCoursewareContentWidget::KindByExtension(c.extension), c.kind);
  }
  // The name is cut to its first ten characters, here "Holiday le" with the space counted, and the
  // extension is put back. A doubled extension comes out once.
  EXPECT_EQ(MyCoursewareContentWidget::VideoUploadName(u"/v/Holiday lesson recording.mp4"),
            u"Holiday le.mp4");
  EXPECT_EQ(MyCoursewareContentWidget::VideoUploadName(u"/v/a.mp4.mp4"), u"a.mp4");

  std::u16string path, name;
  int kind = 0;
  // The size is passed in, so the check doesn't need the file on disk, and these paths need not
  // exist.
  EXPECT_TRUE(MyCoursewareContentWidget::CheckLocalFile(u"/d/Lesson.PPTX", 4, &path, &name, &kind));
  EXPECT_EQ(name, u"Lesson.PPTX");
  EXPECT_EQ(kind, 2);
  const struct {
    const char16_t* path;
    int64_t size;  // -1: missing
  } refused[] = {{u"/d/lesson.key", 1}, {u"/d/empty.pdf", 0}, {u"/nowhere/gone.pdf", -1}};
  for (const auto& c : refused) {
    EXPECT_FALSE(MyCoursewareContentWidget::CheckLocalFile(c.path, c.size, &path, &name, &kind))
        << UTF16ToUTF8(c.path);
  }
}

// An empty deck is refused with a reason that fits it, not only the upper limit.
TEST_F(ContentPageTest, AnEmptyDeckIsToldItsSizeRange) {
  SToast* toast = SToast::GetInstance();
  Upload(*page, WriteTestFile("empty.pdf", "").toStdU16String());
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->MessageLabel()->text(), QStringLiteral("课件大小需在1字节到100M之间"));
  EXPECT_TRUE(page->findChildren<PPTFileItem*>().empty());
  // The toast is shared by the process; its timer and fade are stopped so that they don't run on
  // into later tests.
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
}

// The chosen file's size is looked up on the helper thread; the video's tile comes after.
TEST_F(ContentPageTest, AnUploadLooksAtTheFileOffTheGuiThread) {
  // Declared before the page, so the page is destroyed first and the held key is released
  // afterwards, when no page is left to ask for a token.
  HeldVideoKeyMaker maker;
  auto videos = std::make_unique<MyCoursewareContentWidget>(2);
  const std::u16string path = WriteTestFile("sized.mp4", "video").toStdU16String();
  // While the helper thread is held no lookup can run on it, so a tile that appeared now would
  // mean that the GUI thread had read the size itself.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    videos->UploadFile(path);
    QCoreApplication::processEvents();
    EXPECT_TRUE(videos->findChildren<VideoFileItem*>().empty()) << "the GUI thread looked";
  }));
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  ASSERT_EQ(videos->findChildren<VideoFileItem*>().size(), 1);
  EXPECT_EQ(videos->findChildren<VideoFileItem*>().front()->GetVideoInfo().local_path, path);
}

TEST_F(ContentPageTest, AVideoKeyIsMadeOffTheGuiThreadAndThenAsksForTheToken) {
  HeldVideoKeyMaker maker;
  auto videos = std::make_unique<MyCoursewareContentWidget>(2);
  const std::u16string path = WriteTestFile("lesson.mp4", "video").toStdU16String();
  const size_t before = Sent();
  Upload(*videos, path);
  // The same video again, while its key is made, is refused.
  Upload(*videos, path);
  EXPECT_EQ(videos->findChildren<VideoFileItem*>().size(), 1);
  EXPECT_TRUE(videos->findChildren<VideoFileItem*>().front()->GetVideoInfo().uploading);
  // Two uploads have been asked for, but as long as the key is being made no request may go out.
  EXPECT_EQ(Sent(), before);

  maker.Release();
  ASSERT_TRUE(WaitUntil([&] { return Sent() > before; }));
  EXPECT_NE(maker.Thread(), std::this_thread::get_id());
  EXPECT_EQ(LastPath(), "/course-resource/d25/education_video/upload_token");
  // The name sent is the one the held maker wrote, so the token was asked for after the key was
  // made and with that key.
  EXPECT_EQ(LastParam("fileName"), "key of " + UTF16ToUTF8(path));
  // The token's answer then finds no page.
  videos.reset();
}

TEST_F(ContentPageTest, AVideoKeyMadeForAGonePageOrTileAsksForNothing) {
  const std::u16string path = WriteTestFile("gone.mp4", "video").toStdU16String();
  for (const bool page_gone : {true, false}) {
    HeldVideoKeyMaker maker;
    auto videos = std::make_unique<MyCoursewareContentWidget>(2);
    // Connected before the upload starts, so the signal can't be missed.
    SignalWaiter made(videos.get(), &MyCoursewareContentWidget::SignalVideoKeyMade);
    Upload(*videos, path);
    if (page_gone) {
      videos.reset();
    } else {
      delete videos->findChildren<VideoFileItem*>().front();
    }
    const size_t before = Sent();
    maker.Release();
    ASSERT_TRUE(FlushTaskThread(kThreadMoreTaskHelper));
    // A page that is gone can't signal, so just the case of the deleted tile waits. The wait makes
    // sure that the page has heard of the key before the requests are counted.
    EXPECT_TRUE(page_gone || made.Wait()) << page_gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(Sent(), before) << page_gone;
  }
}

// Ends a tile and builds another in its storage, as an allocator that hands the
// address out again would.
VideoFileItem* RebuildInPlace(VideoFileItem* tile) {
  // The parent and the size are read first, as the tile can't be asked after its destructor has
  // run.
  QWidget* parent = tile->parentWidget();
  const QSize size = tile->size();
  // Only the destructor runs and the memory is kept, which makes the address certain to be the
  // same; delete and new would leave that to the allocator. The storage came from a VideoFileItem,
  // so the new tile can later be deleted in the usual way.
  tile->~VideoFileItem();
  return new (tile) VideoFileItem(size.width(), size.height(), parent);
}

// An answer started for a tile that is gone finds the new tile at its address
// and leaves it alone, whether the answer is the video's key or its registration.
TEST_F(ContentPageTest, AnAnswerForAGoneTileLeavesANewTileAtItsAddressAlone) {
  enum Answer { kKey, kRegistration };
  const std::u16string path = WriteTestFile("reused.mp4", "video").toStdU16String();
  for (const Answer answer : {kKey, kRegistration}) {
    HeldVideoKeyMaker maker;
    auto videos = std::make_unique<MyCoursewareContentWidget>(2);
    Upload(*videos, path);
    VideoFileItem* gone = videos->findChildren<VideoFileItem*>().front();
    // Requests are numbered from 0, so the count before a call is the index of the request that
    // the call sends; AnswerSent uses it later.
    const size_t registration = Sent();
    if (answer == kRegistration) {
      // The upload is reported by the tile's serial, which stays with one tile, unlike its
      // address.
      videos->SlotUploadVideoComplete(gone->Serial(), true, "k");
      ASSERT_EQ(Sent(), registration + 1);
    }
    QPointer<VideoFileItem> fresh = RebuildInPlace(gone);
    ASSERT_EQ(fresh.data(), gone);
    const size_t before = Sent();
    if (answer == kKey) {
      maker.Release();
      ASSERT_TRUE(FlushTaskThread(kThreadMoreTaskHelper));
    } else {
      // The answer comes from another thread, as in a real run. Joining it makes sure that
      // whatever it posts is in the queue before the events are sent.
      std::thread([this, registration] { AnswerSent(registration, Json::Value()); }).join();
    }
    // First the queued calls reach the page, then any deletion they asked for. A deletion of the
    // wrong tile would thus show as a null QPointer below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Sent(), before) << answer;
    ASSERT_FALSE(fresh.isNull()) << answer;
    EXPECT_TRUE(fresh->GetVideoInfo().local_path.empty()) << answer;
    EXPECT_TRUE(videos->FileTiles().empty()) << answer;
  }
}

// The registration of an uploaded video and the decks' conversion states are
// answered on a task thread; the page hears of them on the GUI thread, where it
// and its tiles may go meanwhile.
TEST_F(ContentPageTest, AnswersReachThePageOnTheGuiThread) {
  HeldVideoKeyMaker maker;
  // Each entry opens a page, sends one request and returns the page with a function that answers
  // that request.
  const struct {
    const char* name;
    std::function<OpenedPage(const EmittedOnGui&)> open;
  } cases[] = {
      {"video registration",
       [this](const EmittedOnGui& seen) {
         auto* videos = new MyCoursewareContentWidget(2);
         Upload(*videos, WriteTestFile("registered.mp4", "video").toStdU16String());
         const QList<VideoFileItem*> tiles = videos->findChildren<VideoFileItem*>();
         EXPECT_EQ(tiles.size(), 1);
         WatchEmissions(videos, &MyCoursewareContentWidget::SignalDealAddVideoItem, seen);
         const size_t registration = Sent();
         // The size check above doesn't end the test, so an empty list must not reach front().
         if (!tiles.isEmpty()) {
           videos->SlotUploadVideoComplete(tiles.front()->Serial(), true, "k");
         }
         EXPECT_EQ(Sent(), registration + 1);
         return OpenedPage{videos,
                           [this, registration] { AnswerSent(registration, Json::Value()); }};
       }},
      {"deck states",
       [this](const EmittedOnGui& seen) {
         ShowRoot(0, 1, 1);
         WatchEmissions(page.get(), &MyCoursewareContentWidget::SignalUpdatePPTState, seen);
         const size_t poll = Sent();
         page->PollPPTStates();
         EXPECT_EQ(Sent(), poll + 1);
         // release gives up the fixture's hold on the page, so TearDown won't destroy it a second
         // time.
         return OpenedPage{page.release(), [this, poll] { AnswerSent(poll, Json::Value()); }};
       }},
  };
  for (const auto& c : cases) {
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    ExpectHeardOnGuiOnly(c.name, c.open(seen), seen);
  }
}

TEST_F(ContentPageTest, PollAsksForConvertingDecksOnly) {
  ShowRoot(0, 2, 1);
  size_t before = Sent();
  page->PollPPTStates();
  ASSERT_EQ(Sent(), before + 1);
  EXPECT_NE(LastPath().find("101,102"), std::string::npos) << LastPath();
  Json::Value files(Json::arrayValue);
  // The answer names only 101, so its tile goes to state 2 while 102, which was asked for too,
  // must keep state 1.
  files.append(Decks(101, 101, 2)[0]);
  Json::Value data(Json::objectValue);
  data["files"] = files;
  recorder.AnswerLast(RequestRecorder::Success(data));
  AnswerRest();
  // The new states reach the tiles through the event queue, so they can be read only after this.
  QCoreApplication::processEvents();
  EXPECT_EQ(File(0)->GetPPTInfo().state, 2);
  EXPECT_EQ(File(1)->GetPPTInfo().state, 1);

  page = std::make_unique<MyCoursewareContentWidget>(3);
  ShowRoot(0, 2, 2);
  before = Sent();
  page->PollPPTStates();
  EXPECT_EQ(Sent(), before);
}

TEST_F(ContentPageTest, AClickOnAFailedDeckShowsWhyAndAnotherDeckHidesIt) {
  // The page has to be shown, since isVisible on the message strip is false as long as its window
  // is hidden.
  page->show();
  Json::Value decks = Decks(101, 102, 2);
  Json::Value failed = Decks(103, 103, 3)[0];
  failed["convert_failed_reason"] = "文件已损坏";
  decks.append(failed);
  page->LoadFiles(0, 1);
  AnswerLast(decks);
  // Index 2 is deck 103, the failed one with a reason. The click on index 0, a converted deck,
  // must then hide the strip.
  const struct {
    int tile;
    bool shown;
    QString text;
  } clicks[] = {{2, true, "文件已损坏"}, {0, false, ""}};
  for (const auto& click : clicks) {
    Hover(File(click.tile));
    Press(page.get(), Qt::LeftButton);
    EXPECT_EQ(page->MessageStrip()->isVisible(), click.shown) << click.tile;
    if (click.shown) {
      EXPECT_EQ(page->MessageLabel()->text(), click.text);
    }
  }
}

// A deck's menu waits for the deck's look at the disk and offers what it found; an
// answer that comes after the pointer left shows nothing.
TEST_F(ContentPageTest, TheDeckMenuShowsWhatTheDiskCheckFound) {
  QTemporaryDir dir;
  DocDbRecord store(dir.path().toStdU16String() + u"/_db_doc_.dat");
  // Declared after store, so it is destroyed first and the real ports are back before the store
  // they would refer to goes; this holds when an assertion ends the test early as well.
  struct PortsBack {
    ~PortsBack() { SetFileItemPorts(FileItemPorts::Real()); }
  } ports_back;
  FileItemPorts ports;
  ports.store = [&store] { return &store; };
  SetFileItemPorts(ports);
  const QString deck = dir.filePath("101.pptx");
  QFile file(deck);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Json::Value record(Json::objectValue);
  record["file_path"] = deck.toStdString();
  // The record says that deck 101 was downloaded to a file that exists, which is why the menu is
  // expected to offer "preview" in place of a download.
  store.Set(PPTFileItem::RecordKey(101), record.toStyledString());
  const auto settle = [] {
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  };
  page->show();
  ShowRoot(0, 1);
  // Lets the work started while the tiles were built end, so that the hold below catches the
  // press's own check.
  settle();
  Hover(File(0));
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    Press(page.get(), Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->TileMenu()->isVisible()) << "shown before the check";
  }));
  settle();
  EXPECT_TRUE(page->TileMenu()->isVisible());
  EXPECT_EQ(page->TileMenu()->DownloadButton()->text(), GetLiteralText("preview"));

  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    // The press and the leaving both happen while the check is held, so its answer arrives when
    // the pointer has gone.
    Press(page.get(), Qt::RightButton);
    Send(page.get(), QEvent::Leave);
  }));
  settle();
  EXPECT_FALSE(page->TileMenu()->isVisible());
}

// Before the mend only the anchor was checked, so a bought deck selected with
// others was deleted with them.
TEST_F(ContentPageTest, DeleteAsksThenRefusesWhenAnySelectedDeckWasBought) {
  // Deck 102, at index 1, was bought. Selecting it with 101 must delete neither, while 103 with
  // 101 sends one request for each.
  const struct {
    int second;
    size_t deletions;
  } cases[] = {{1, 0}, {2, 2}};
  for (const auto& c : cases) {
    page = std::make_unique<MyCoursewareContentWidget>(3);
    Json::Value decks = Decks(101, 103);
    decks[1]["pptStatus"] = "0";  // 102 was bought
    page->LoadFiles(0, 1);
    AnswerLast(decks);
    for (const int tile : {c.second, 0}) {  // the anchor is the last, never bought
      Hover(File(tile));
      Press(page.get(), Qt::LeftButton, Qt::ControlModifier);
    }
    ASSERT_EQ(page->SelectedFiles().size(), 2u);
    const size_t before = Sent();
    page->OnMenuAction(0);
    ConfirmationPopUpForm* ask = ShownPopUp();
    ASSERT_NE(ask, nullptr);
    // The question alone must not send anything; the deletions follow the click on the right
    // button.
    EXPECT_EQ(Sent(), before);
    ask->RightButton()->click();
    EXPECT_EQ(Sent() - before, c.deletions) << c.second;
    for (size_t i = before; i < Sent(); ++i) {
      EXPECT_EQ(SentAt(i).method, ApiRequest::Method::kDelete);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->inherits("ConfirmationPopUpForm") || window->inherits("MsgBox")) {
        window->close();
      }
    }
    AnswerRest();
  }
}

// What the upload dialog lists in a folder of the teacher's files, while it runs.
QStringList ListedByUploadDialog(MyCoursewareContentWidget& page, const QString& folder) {
  QStringList listed;
  // SlotOpenFile blocks in the dialog's own event loop, so this work is queued beforehand and runs
  // inside it. The captured locals stay valid because SlotOpenFile returns only after the dialog
  // is closed.
  QTimer::singleShot(0, [&] {
    // Found before any event runs: waiting below lets earlier tests' windows go.
    QFileDialog* dialog = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* found = qobject_cast<QFileDialog*>(window);
      if (found != nullptr && found->isVisible()) {
        dialog = found;
      }
    }
    ASSERT_NE(dialog, nullptr);
    auto* model = dialog->findChild<QFileSystemModel*>();
    bool loaded = false;
    // The model reads folders in the background. The connection is made before the folder is set,
    // so that the signal for it isn't missed.
    QObject::connect(model, &QFileSystemModel::directoryLoaded,
                     [&](const QString& path) { loaded = loaded || path == folder; });
    dialog->setDirectory(folder);
    EXPECT_TRUE(WaitUntil([&] { return loaded; }));
    QCoreApplication::processEvents();
    const QModelIndex root = model->index(folder);
    for (int row = 0; row < model->rowCount(root); ++row) {
      listed << model->fileName(model->index(row, 0, root));
    }
    // Ends the dialog's event loop, which lets SlotOpenFile return without a chosen file.
    dialog->reject();
  });
  page.SlotOpenFile();
  listed.sort();
  return listed;
}

TEST_F(ContentPageTest, TheUploadDialogListsTheKindsFilesInEitherCase) {
  const struct {
    int kind;
    QStringList listed;
  } cases[] = {{3, {"a.pdf", "b.PPTX", "c.ppt"}}, {2, {"d.mp4", "e.MOV", "f.mkv", "g.avi"}}};
  for (const auto& c : cases) {
    QTemporaryDir folder;
    // The two extra files belong to neither kind and must not be listed. The expected names start
    // with letters in rising order, so they match the sorted result.
    for (const QString& name : c.listed + QStringList{"notes.txt", "talk.key"}) {
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MyCoursewareContentWidget uploads(c.kind);
    EXPECT_EQ(ListedByUploadDialog(uploads, folder.path()).join(" ").toStdString(),
              c.listed.join(" ").toStdString());
  }
}

// Without a documents folder each dialog opened in the program's own folder.
TEST_F(ContentPageTest, EveryFileDialogOfTheLibraryOpensInAFolderThatIsThere) {
  const QString home = ScratchPath("courseware_home_without_documents");
  ASSERT_TRUE(QDir().mkpath(home));
  const QString gone = home + "/Documents";
  // HOME is changed for the whole process, so the old value is kept and put back at the end of the
  // test.
  const QByteArray saved_home = qgetenv("HOME");
  qputenv("HOME", home.toUtf8());
  MyCoursewareContentWidget decks(3);
  MyCoursewareContentWidget videos(2);
  const struct {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"deck upload", [&] { decks.SlotOpenFile(); }},
      {"video upload", [&] { videos.SlotOpenFile(); }},
      {"deck conversion",
       [&] {
         // The conversion dialog gets the folder used last, here one that doesn't exist, and must
         // fall back to the home folder as the others do.
         QString last = gone;
         TransformPPTPorts::Real().chooseFile(last);
       }},
      {"download folder",
       [&] { FileItemPorts::Real().chooseFolder(u"folder", gone.toStdU16String()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileDialogSeen seen = CancelFileDialogOpenedBy(c.open);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder.toStdString(), home.toStdString());
    EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
  }
  qputenv("HOME", saved_home);
}

}  // namespace
