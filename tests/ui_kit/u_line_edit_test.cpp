/*
 * Checks a search box that remembers earlier searches in a file and offers them in a popup. The
 * fixture gives each test its own directory; a test usually writes a history file, builds the edit
 * and calls Settle() before looking, because the edit's reads and writes run on the helper thread
 * and their answers come back through the event loop. History is kept oldest first, in memory and
 * in the file, while the popup lists it newest first. Some tests hold the helper thread to see
 * what happens before the file has been read.
 */
#include "ui_kit/u_line_edit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/base64.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/u_popup_window.h"

namespace {

// The history file is read and written on the helper thread.
const bool kEditThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

std::string Base64(const std::string& text) {
  std::string out;
  nbase::Base64Encode(text, &out);
  return out;
}

// Input that is not Base64, not complete JSON or not an array gives an empty list instead of an
// error. Inside a valid array only strings count: ["a", 1, null, "b"] decodes to a and b.
TEST(SearchHistoryFileTest, DecodesOnlyBase64JsonArrays) {
  const struct {
    std::string bytes;
    QStringList expected;
  } cases[] = {
      {"", {}},
      {Base64("[]"), {}},
      {"[\"plain\"]", {}},
      {"!!not base64!!", {}},
      {Base64("{\"a\":\"b\"}"), {}},
      {Base64("[\"a\", 1, null, \"b\"]"), {"a", "b"}},
      {Base64("[\"\xe5\xbc\xa0\xe4\xb8\x89\"]"), {QString::fromUtf8("张三")}},
      {Base64("[\"unterminated"), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ULineEdit::DecodeHistory(c.bytes), c.expected) << c.bytes;
  }
}

TEST(SearchHistoryFileTest, EncodeRoundTrips) {
  const QStringList history = {"a", QString::fromUtf8("数学"), "with \"quotes\""};
  EXPECT_EQ(ULineEdit::DecodeHistory(ULineEdit::EncodeHistory(history)), history);
  EXPECT_EQ(ULineEdit::EncodeHistory({}).find('\n'), std::string::npos);
}

class LineEditTest : public ::testing::Test {
protected:
  std::u16string Path() const { return dir_.path().toStdU16String() + u"/search.dat"; }

  void WriteHistory(const QStringList& history) {
    WriteStringToFile(Path(), ULineEdit::EncodeHistory(history));
  }

  // Lets the file's reads and writes run and their answers arrive.
  static void Settle() {
    // The flush comes first, since answers posted by the helper can only be picked up by
    // processEvents() once its work is done. A failed assertion here leaves Settle() only; the
    // calling test goes on.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  std::string FileBytes() const {
    std::string bytes;
    ReadFileToString(Path(), bytes);
    return bytes;
  }

  static void PressEnter(ULineEdit& edit) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &press);
  }

  // Counts from 1, so Numbered("a", 9) runs from a1 to a9. Used as a history, a1 is the oldest
  // entry and a9 the newest.
  static QStringList Numbered(const QString& prefix, int count) {
    QStringList list;
    for (int i = 1; i <= count; ++i) {
      list << prefix + QString::number(i);
    }
    return list;
  }

  QTemporaryDir dir_;
};

TEST_F(LineEditTest, EmptyHistoryOffersNothing) {
  ULineEdit edit(Path());
  Settle();
  edit.SlotMatchStrings("");
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  edit.SlotMatchStrings("x");
  EXPECT_FALSE(edit.GetPopup()->isVisible());
}

TEST_F(LineEditTest, OffersNewestFiveRecentOrMatching) {
  WriteHistory(Numbered("a", 9));
  ULineEdit edit(Path());
  Settle();
  const QStringList newest = {"a9", "a8", "a7", "a6", "a5"};
  edit.SlotMatchStrings("");
  EXPECT_TRUE(edit.GetPopup()->isVisible());
  EXPECT_EQ(edit.GetPopup()->GetItems(), newest);
  EXPECT_EQ(edit.GetPopup()->GetList()->height(), 5 * UPopupWindow::kRowHeight);
  edit.SlotMatchStrings("a");
  EXPECT_EQ(edit.GetPopup()->GetItems(), newest);
  // Matching respects case: no entry holds a capital A, so the popup closes instead of staying
  // open with an empty list.
  edit.SlotMatchStrings("A");
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  // The text may match anywhere in an entry, not just at its start.
  edit.SlotMatchStrings("3");
  EXPECT_EQ(edit.GetPopup()->GetItems(), QStringList{"a3"});
}

TEST_F(LineEditTest, FocusOnEmptyEditOffersRecent) {
  WriteHistory({"a", "b"});
  ULineEdit edit(Path());
  Settle();
  QFocusEvent focus_in(QEvent::FocusIn, Qt::MouseFocusReason);
  edit.setText("zz");
  QCoreApplication::sendEvent(&edit, &focus_in);
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  // With signals blocked, emptying the text cannot open the popup through a text change, so the
  // focus event that follows is what opens it.
  edit.blockSignals(true);
  edit.clear();
  edit.blockSignals(false);
  QCoreApplication::sendEvent(&edit, &focus_in);
  EXPECT_TRUE(edit.GetPopup()->isVisible());
  EXPECT_EQ(edit.GetPopup()->GetItems(), (QStringList{"b", "a"}));
  QFocusEvent focus_out(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(&edit, &focus_out);
  EXPECT_FALSE(edit.GetPopup()->isVisible());
}

// Searching a2 again moves it behind a4 in memory but leaves the file's bytes alone. The new order
// reaches the file with the next new entry, b, because the whole list is saved then.
TEST_F(LineEditTest, RepeatedSearchMovesEntryWithoutWritingFile) {
  WriteHistory(Numbered("a", 4));
  const std::string before = FileBytes();
  ULineEdit edit(Path());
  Settle();
  edit.setText("a2");
  PressEnter(edit);
  EXPECT_EQ(edit.GetHistory(), (QStringList{"a1", "a3", "a4", "a2"}));
  Settle();
  EXPECT_EQ(FileBytes(), before);

  edit.setText("b");
  PressEnter(edit);
  Settle();
  EXPECT_EQ(ULineEdit::DecodeHistory(FileBytes()), (QStringList{"a1", "a3", "a4", "a2", "b"}));
}

TEST_F(LineEditTest, KeepsAtMostTwoHundredEntries) {
  // The file starts full, so adding one entry pushes out the oldest, s1, and the saved list runs
  // from s2 to new.
  WriteHistory(Numbered("s", ULineEdit::kMaxHistory));
  ULineEdit edit(Path());
  Settle();
  edit.setText("new");
  edit.AddToHistory();
  Settle();
  const QStringList saved = ULineEdit::DecodeHistory(FileBytes());
  ASSERT_EQ(saved.size(), ULineEdit::kMaxHistory);
  EXPECT_EQ(saved.first(), "s2");
  EXPECT_EQ(saved.last(), "new");
  // Search history is private to the user: neither the group nor others may read the file.
  EXPECT_EQ(QFile::permissions(QString::fromStdU16String(Path())) &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            0);
}

TEST_F(LineEditTest, ALongerFileKeepsItsNewestEntries) {
  WriteHistory(Numbered("s", ULineEdit::kMaxHistory + 2));
  ULineEdit edit(Path());
  Settle();
  // Two entries too many means the two oldest, s1 and s2, are dropped on reading and the list
  // starts at s3.
  EXPECT_EQ(edit.GetHistory(), Numbered("s", ULineEdit::kMaxHistory + 2).mid(2));
}

TEST_F(LineEditTest, EnterSearchesEvenWhenEmptyButRecordsNothing) {
  ULineEdit edit(Path());
  Settle();
  int searches = 0;
  QObject::connect(&edit, &ULineEdit::SignalSearchTea, [&] { ++searches; });
  PressEnter(edit);
  EXPECT_EQ(searches, 1);
  EXPECT_TRUE(edit.GetHistory().isEmpty());
  Settle();
  // The file is created by saving an entry; an empty search saves none, so no file may appear.
  EXPECT_FALSE(FilePathExists(Path(), false));
}

TEST_F(LineEditTest, WithoutPathNothingIsReadOrWritten) {
  // This file is a witness: the edit is not told about it, so it must come through unchanged.
  WriteHistory({"kept"});
  ULineEdit edit(u"");
  Settle();
  EXPECT_TRUE(edit.GetHistory().isEmpty());
  edit.setText("x");
  edit.AddToHistory();
  EXPECT_TRUE(edit.GetHistory().isEmpty());
  // Shown by hand, as there is no history that would open it. With no path the clear button does
  // nothing, not even close the popup.
  edit.GetPopup()->show();
  edit.GetPopup()->GetClearButton()->click();
  EXPECT_TRUE(edit.GetPopup()->isVisible());
  Settle();
  EXPECT_EQ(ULineEdit::DecodeHistory(FileBytes()), QStringList{"kept"});
}

TEST_F(LineEditTest, ClearEmptiesHistoryAndFile) {
  WriteHistory({"a", "b"});
  ULineEdit edit(Path());
  Settle();
  edit.SlotMatchStrings("");
  edit.GetPopup()->GetClearButton()->click();
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  EXPECT_TRUE(edit.GetHistory().isEmpty());
  Settle();
  EXPECT_TRUE(FileBytes().empty());
  // A second edit on the same path proves that the clear reached the file and not just the first
  // edit's memory.
  ULineEdit reopened(Path());
  Settle();
  EXPECT_TRUE(reopened.GetHistory().isEmpty());
}

TEST_F(LineEditTest, NothingIsReadOrWrittenWhileTheHelperThreadIsHeld) {
  WriteHistory({"a", "b"});
  const std::string before = FileBytes();
  // Declared outside the callback because the edit must outlive it: the answers to its queued
  // requests arrive in Settle(), after the thread is let go.
  std::unique_ptr<ULineEdit> edit;
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    edit = std::make_unique<ULineEdit>(Path());
    EXPECT_TRUE(edit->GetHistory().isEmpty());
    edit->setText("c");
    edit->AddToHistory();
    edit->SlotClearHistory();
    QCoreApplication::processEvents();
    // Had the edit touched the file on the calling thread, the bytes would already differ here.
    EXPECT_EQ(FileBytes(), before);
  }));
  Settle();
  EXPECT_TRUE(edit->GetHistory().isEmpty());
  EXPECT_TRUE(FileBytes().empty());
}

// Searches made before the file's entries arrive come after them, in the edit and
// in the file; a clear made meanwhile drops the file's entries.
TEST_F(LineEditTest, SearchesMadeWhileTheFileIsReadAreKeptWithItsEntries) {
  const auto search = [](const QString& text) {
    // The text is captured by value, since the returned function runs long after the argument is
    // gone.
    return [text](ULineEdit& edit) {
      edit.setText(text);
      edit.AddToHistory();
    };
  };
  const auto clear = [](ULineEdit& edit) { edit.SlotClearHistory(); };
  // The expected list is the file's entries followed by the searches, with a repeated entry kept
  // at its later place: file a, b and search a give b, a. The limit applies after joining, so a
  // full file plus new loses s1. A clear also drops searches made before it, so c, clear, d leaves
  // d alone.
  const struct {
    const char* name;
    std::vector<std::function<void(ULineEdit&)>> acts;
    QStringList file;
    QStringList expected;
  } cases[] = {
      {"new entry", {search("c")}, {"a", "b"}, {"a", "b", "c"}},
      {"entry the file has", {search("a")}, {"a", "b"}, {"b", "a"}},
      {"two entries", {search("c"), search("a")}, {"a", "b"}, {"b", "c", "a"}},
      {"no file", {search("c")}, {}, {"c"}},
      {"clear", {clear}, {"a", "b"}, {}},
      {"clear then search", {search("c"), clear, search("d")}, {"a", "b"}, {"d"}},
      {"over the limit",
       {search("new")},
       Numbered("s", ULineEdit::kMaxHistory),
       Numbered("s", ULineEdit::kMaxHistory).mid(1) << "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one path, so the history saved by the case before would otherwise be read as
    // this one's input.
    QFile::remove(QString::fromStdU16String(Path()));
    if (!c.file.isEmpty()) {
      WriteHistory(c.file);
    }
    std::unique_ptr<ULineEdit> edit;
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
      edit = std::make_unique<ULineEdit>(Path());
      for (const auto& act : c.acts) {
        act(*edit);
      }
    }));
    Settle();
    EXPECT_EQ(edit->GetHistory(), c.expected);
    EXPECT_EQ(ULineEdit::DecodeHistory(FileBytes()), c.expected);
  }
}

TEST_F(LineEditTest, PopupIsCentredUnderEdit) {
  WriteHistory({"a"});
  ULineEdit edit(Path());
  Settle();
  edit.setFixedWidth(330);
  edit.move(100, 50);
  edit.show();
  edit.SlotMatchStrings("");
  const QPoint bottom_left = edit.mapToGlobal(QPoint(0, edit.height()));
  // The popup is centred on the edit, not aligned with its left side: starting 3 to the left fits
  // a popup 336 wide under an edit of 330, as (330 - 336) / 2 = -3. It leaves a gap of 1 below.
  EXPECT_EQ(edit.GetPopup()->pos(), bottom_left + QPoint(-3, 1));
  // Here the horizontal offset comes first, unlike in the combo box. Both are added to the centred
  // place: -3 + 4 = 1 and 1 + 6 = 7.
  edit.SetPopupOffset(4, 6);
  edit.SlotMatchStrings("");
  EXPECT_EQ(edit.GetPopup()->pos(), bottom_left + QPoint(1, 7));
}

TEST_F(LineEditTest, ChoosingEntrySearchesWithoutRecording) {
  WriteHistory({"a", "b"});
  ULineEdit edit(Path());
  Settle();
  int searches = 0;
  QObject::connect(&edit, &ULineEdit::SignalSearchTea, [&] { ++searches; });
  edit.SlotMatchStrings("");
  // Rows run newest first, so row 1 is a, the older entry. Pressing Enter on a would move it to
  // the end of the history; choosing it must leave the order alone.
  edit.GetPopup()->SlotSelectItem(edit.GetPopup()->GetList()->item(1));
  EXPECT_EQ(edit.text(), "a");
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  EXPECT_EQ(edit.GetHistory(), (QStringList{"a", "b"}));
}

TEST_F(LineEditTest, InputMethodCompositionHidesPopupAndCommitInserts) {
  WriteHistory({"ab"});
  ULineEdit edit(Path());
  Settle();
  edit.SlotMatchStrings("");
  QInputMethodEvent composing("zhang", {});
  QCoreApplication::sendEvent(&edit, &composing);
  EXPECT_FALSE(edit.GetPopup()->isVisible());
  // Text still being composed is drawn in the edit but is not part of text() until it is
  // committed.
  EXPECT_TRUE(edit.text().isEmpty());
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("张"));
  QCoreApplication::sendEvent(&edit, &commit);
  EXPECT_EQ(edit.text(), QString::fromUtf8("张"));
}

TEST_F(LineEditTest, CommitThatComesWithTheNextCompositionIsInsertedAtTheCursor) {
  WriteHistory({"ab"});
  ULineEdit edit(Path());
  Settle();
  edit.setText("ab");
  edit.setCursorPosition(1);
  edit.SlotMatchStrings("");
  // One event carries both the finished text and the start of the next composition. The finished
  // character goes in at cursor position 1, between a and b, and the cursor ends at 2, as the
  // composing letters are not counted.
  QInputMethodEvent both("san", {});
  both.setCommitString(QString::fromUtf8("张"));
  QCoreApplication::sendEvent(&edit, &both);
  EXPECT_EQ(edit.text(), QString::fromUtf8("a张b"));
  EXPECT_EQ(edit.cursorPosition(), 2);
  EXPECT_FALSE(edit.GetPopup()->isVisible()) << "still composing";
}

}  // namespace
