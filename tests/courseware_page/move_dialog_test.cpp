/*
 * Tests the dialog that picks the target folder of a move: its paging, the choice passed to the
 * callback and how it follows folder changes made through the shared manager. Open shows the
 * dialog and answers its first list request, Choose presses a tile, and the confirm button passes
 * on the chosen id, or 0 for the root. The dialog is deleted after confirming, so the fixture
 * holds it in a QPointer.
 */
#include "courseware/ui/move_file_to_folder_form.h"

#include <QPointer>
#include <QPushButton>

#include "courseware/ui/base_file_item.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "courseware_page_fixture.h"
#include "ui_kit/window_registry.h"

namespace {

class MoveDialogTest : public CoursewarePageTest {
protected:
  void TearDown() override {
    // A dialog left open would be handed back to the next test's show, and its callback would
    // still point to this fixture. The pointer is null if the dialog has already been deleted.
    if (dialog) {
      dialog->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CoursewarePageTest::TearDown();
  }
  void Open(int first, int last) {
    dialog = ShowMoveFileToFolderForm(3, 0, [this](int folder_id) { chosen.push_back(folder_id); });
    AnswerLast(Folders(first, last));
  }
  void Choose(int index, Qt::MouseButton button = Qt::LeftButton) {
    // The index is a position in the list, not a folder id. The dialog takes the tile under the
    // pointer, so the enter event comes first.
    Send(dialog->FolderTiles().at(index).second, QEvent::Enter);
    Press(dialog, button);
  }

  QPointer<MoveFileToFolderForm> dialog;
  std::vector<int> chosen;
};

TEST_F(MoveDialogTest, PagesOfTwentyAndTheNextStartsAfterTheLast) {
  Open(1, 25);
  // Of the 25 folders in the answer 20 are kept, and the paging id is the last one kept, not 25.
  EXPECT_EQ(dialog->FolderTiles().size(), 20u);
  EXPECT_EQ(dialog->PagingId(), 20);
  // A page of a sub folder changes nothing.
  Manager().GetFolders(3, 1, 7, 0, -1, 20);
  EXPECT_EQ(dialog->FolderTiles().size(), 20u);
}

TEST_F(MoveDialogTest, ConfirmPassesTheChoiceOrTheRoot) {
  // With folders 1 to 4, index 2 is folder 3. A right press on another tile drops that choice, so
  // the root's 0 is sent.
  const struct {
    const char* name;
    std::vector<std::pair<int, Qt::MouseButton>> presses;
    int sent;
  } cases[] = {
      {"none", {}, 0},
      {"left", {{2, Qt::LeftButton}}, 3},
      {"right clears", {{2, Qt::LeftButton}, {1, Qt::RightButton}}, 0},
  };
  for (const auto& c : cases) {
    chosen.clear();
    Open(1, 4);
    for (const auto& press : c.presses) {
      Choose(press.first, press.second);
    }
    dialog->ConfirmButton()->click();
    EXPECT_EQ(chosen, std::vector<int>{c.sent}) << c.name;
    // The closed dialog has to be gone before the next case opens a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << c.name;
  }
}

TEST_F(MoveDialogTest, ASecondShowActivatesTheOpenDialogAndKeepsItsCallback) {
  Open(1, 2);
  bool second_called = false;
  EXPECT_EQ(ShowMoveFileToFolderForm(3, 0, [&](int) { second_called = true; }), dialog.data());
  dialog->ConfirmButton()->click();
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(second_called);
}

TEST_F(MoveDialogTest, FoldersChangedElsewhereAreFollowed) {
  Open(1, 3);
  Choose(1);
  // Created elsewhere: first place.
  Manager().NewFolder(3, u"new");
  // The first answer is for the creation, the second for the folder list requested after it.
  // Folder 50 joins the three tiles at the front, and the highlight stays.
  AnswerLast(Json::Value(Json::arrayValue));
  AnswerLast(Folders(50, 50));
  ASSERT_EQ(dialog->FolderTiles().size(), 4u);
  EXPECT_EQ(dialog->FolderTiles().front().first, 50);
  EXPECT_EQ(dialog->Highlighted().size(), 1u);
  // A further page, even an empty one, clears the highlight, not the choice.
  dialog->RequestFolders();
  AnswerLast(Json::Value(Json::arrayValue));
  EXPECT_TRUE(dialog->Highlighted().empty());
  EXPECT_EQ(dialog->ChosenFolderId(), 2);
  // The chosen folder deleted elsewhere: its tile and the choice go.
  Manager().DeleteFolder(3, 2);
  // Four tiles less folder 2 leave three, and the choice falls back to 0.
  AnswerLast(Json::Value(Json::arrayValue));
  EXPECT_EQ(dialog->FolderTiles().size(), 3u);
  EXPECT_EQ(dialog->ChosenFolderId(), 0);
}

TEST_F(MoveDialogTest, AReloadOfAnotherViewReplacesTheList) {
  Open(1, 5);
  // This request starts from the root with other view arguments, so its answer replaces the five
  // tiles instead of adding to them, and the paging id moves to 8.
  Manager().GetFolders(3, 2, 0, 1, -1, 14);
  AnswerLast(Folders(7, 8));
  EXPECT_EQ(dialog->FolderTiles().size(), 2u);
  EXPECT_EQ(dialog->PagingId(), 8);
}

// The page compares the chosen folder with its own: a move into it sends nothing.
TEST_F(MoveDialogTest, AMoveIntoTheCurrentFolderSendsNothing) {
  MyCoursewareContentWidget page(3);
  page.LoadFoldersOnce(0);
  AnswerLast(Folders(1, 2));
  page.LoadFiles(0, 1);
  AnswerLast(Json::Value(Json::arrayValue));
  Json::Value decks(Json::arrayValue);
  Json::Value deck;
  deck["id"] = 101;
  deck["file_name"] = "a.pdf";
  deck["state"] = 2;
  decks.append(deck);
  // The first file list was answered empty; this second load brings in the one deck to be moved.
  page.LoadFiles(0, 1);
  AnswerLast(decks);
  Send(page.FileTiles().at(0).second, QEvent::Enter);
  Press(&page, Qt::LeftButton);
  page.OnMenuAction(3);
  // The page opened the dialog itself, so the test finds it by its registered name.
  dialog = qobject_cast<MoveFileToFolderForm*>(
      WindowRegistry::GetInstance().GetWindow(u"MoveFileToFolderForm", u"MoveFileToFolderForm"));
  ASSERT_TRUE(dialog);
  AnswerRest();
  // Requests still open are answered first, so the count can change only through the confirm.
  // Nothing was chosen, so 0 is passed, which is the folder the page already shows.
  const size_t before = Sent();
  dialog->ConfirmButton()->click();
  EXPECT_EQ(Sent(), before);
}

}  // namespace
