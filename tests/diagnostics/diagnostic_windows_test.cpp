/*
 * Drives the feedback and crash windows through their widgets, as a user would. What they send out
 * (log events, opening the login form, quitting, uploading the program log) goes through
 * process-wide hooks, which the fixture points at its own lists and counters. The functions that
 * show a window return the one already open, so each test has to leave none behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "diagnostics/ui/crash_form_ex.h"
#include "diagnostics/ui/feedback_form_ex.h"
#include "diagnostics/ui/window_exits.h"
#include "foundation/client_log_event.h"
#include "ui_kit/msg_box.h"

namespace {

class DiagnosticWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClientLogEventSender([this](const ClientLogEvent& event) { events_.push_back(event); });
    SetLoginFormOpener([this] { ++logins_; });
    SetApplicationQuit([this] { ++quits_; });
    CrashFormEx::SetProgramLogUploader(
        [this](int64_t id, const std::string& content) { uploads_.emplace_back(id, content); });
  }
  void TearDown() override {
    // The hooks capture this fixture and would outlive it, so they are cleared before it goes.
    SetClientLogEventSender(nullptr);
    SetLoginFormOpener(nullptr);
    SetApplicationQuit(nullptr);
    CrashFormEx::SetProgramLogUploader(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget) != nullptr ||
          qobject_cast<BaseWindow*>(widget) != nullptr) {
        widget->close();
      }
    }
    // Closed windows are deleted by a posted event; running it now makes sure the next test gets a
    // new window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void Type(QTextEdit* edit, const QString& text) {
    // textCursor returns a copy, so it is set back for the edit's own cursor to follow the
    // inserted text.
    QTextCursor cursor = edit->textCursor();
    cursor.insertText(text);
    edit->setTextCursor(cursor);
  }

  std::vector<ClientLogEvent> events_;
  std::vector<std::pair<int64_t, std::string>> uploads_;
  int logins_ = 0;
  int quits_ = 0;
};

TEST_F(DiagnosticWindowsTest, FeedbackKeepsAtMostAThousandCharacters) {
  FeedbackFormEx* window = ShowFeedbackForm();
  QTextEdit* edit = window->ContentEdit();
  Type(edit, QString(999, 'a'));
  Type(edit, "b");
  EXPECT_EQ(edit->toPlainText().length(), 1000);
  Type(edit, "c");
  EXPECT_EQ(edit->toPlainText(), QString(999, 'a') + "b");

  edit->setPlainText(QString(980, 'a'));
  // Setting plain text leaves the cursor at the start, while this case needs typing at the end.
  edit->moveCursor(QTextCursor::End);
  Type(edit, QString("0123456789").repeated(5));
  // With 980 characters there is room for 20 more, so of the 50 inserted digits the first 20 stay
  // and the rest are cut.
  EXPECT_EQ(edit->toPlainText(), QString(980, 'a') + "01234567890123456789");
  EXPECT_EQ(edit->textCursor().position(), 1000);

  // Text put in with the cursor at its start is cut at the limit too.
  edit->setPlainText(QString(1500, 'x'));
  EXPECT_EQ(edit->toPlainText(), QString(1000, 'x'));
}

TEST_F(DiagnosticWindowsTest, FeedbackWindowIsItsPanelWithRoomForTheShadow) {
  FeedbackFormEx* window = ShowFeedbackForm();
  const QRect panel = window->SubmitButton()->parentWidget()->geometry();
  EXPECT_TRUE(window->rect().contains(panel));
  // No translucent band beyond the shadow's room below the panel.
  EXPECT_LE(window->height() - panel.bottom(), 20);
  EXPECT_LE(window->width() - panel.right(), 20);
}

TEST_F(DiagnosticWindowsTest, BlankFeedbackCannotBeSent) {
  FeedbackFormEx* window = ShowFeedbackForm();
  EXPECT_FALSE(window->SubmitButton()->isEnabled());
  // Spaces, tabs and line breaks alone do not count as content.
  Type(window->ContentEdit(), "  \n\t ");
  EXPECT_FALSE(window->SubmitButton()->isEnabled());
  Type(window->ContentEdit(), "x");
  EXPECT_TRUE(window->SubmitButton()->isEnabled());
}

TEST_F(DiagnosticWindowsTest, FeedbackIsReportedAsPlainSimplifiedText) {
  FeedbackFormEx* window = ShowFeedbackForm();
  Type(window->ContentEdit(), "  <b>good</b>\n\n  lesson  ");
  // Asking again while the window is open gives the same one, with its typed text intact.
  EXPECT_EQ(ShowFeedbackForm(), window);
  window->SubmitButton()->click();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].type, "feedback");
  // Runs of white space shrink to one space and the ends are trimmed, while the tags stay as the
  // characters the user typed.
  EXPECT_EQ(events_[0].content, "<b>good</b> lesson");
  EXPECT_EQ(events_[0].source, "Server");
  EXPECT_EQ(events_[0].bizId, "0");
  // The sent window has to be really deleted first, or the next call could return it again.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FeedbackFormEx* fresh = ShowFeedbackForm();
  EXPECT_TRUE(fresh->ContentEdit()->toPlainText().isEmpty());
}

TEST_F(DiagnosticWindowsTest, CrashWindowUploadsOnceAndShowsTheFirstCode) {
  CrashFormEx* window = ShowCrashForm("c0000005", u"/tmp/x.dmp", u"12345", nullptr);
  EXPECT_TRUE(window->ErrorCodeLabel()->text().endsWith("c0000005"));
  // The second report changes nothing: neither its code nor its id 9 gets through, and no second
  // upload starts.
  EXPECT_EQ(ShowCrashForm("other", u"", u"9", nullptr), window);
  EXPECT_TRUE(window->ErrorCodeLabel()->text().endsWith("c0000005"));
  ASSERT_EQ(uploads_.size(), 1u);
  EXPECT_EQ(uploads_[0], std::make_pair(int64_t{12345}, std::string("pc_crash_log")));
}

TEST_F(DiagnosticWindowsTest, CrashWindowWithoutRestartQuitsAndWithRestartOpensLogin) {
  CrashFormEx* window = ShowCrashForm("", u"", u"abc", nullptr);
  // An id that is not a number is uploaded as 0 instead of stopping the upload.
  EXPECT_EQ(uploads_.at(0).first, 0);
  EXPECT_EQ(window->ErrorCodeLabel()->text(), QStringLiteral("错误号："));
  window->ConfirmButton()->click();
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(logins_, 0);
  // No deferred delete is run between the two clicks, so the same window can be confirmed again,
  // this time with the restart box ticked.
  window->RestartBox()->setChecked(true);
  window->ConfirmButton()->click();
  EXPECT_EQ(logins_, 1);
  EXPECT_EQ(quits_, 1);
}

}  // namespace
