/*
 * Checks the message box, the confirmation box and the functions that open them. A box reports one
 * number through its callback: 0 for ok, 1 for cancel or dismissal, 2 for the other button; a
 * message box without a cancel button reports 0 for a dismissal too. An ended box deletes itself
 * later through the event system, so tests that end one create it on the heap, or have it created,
 * and call FlushDeletes(). Boxes on the stack are only laid out and measured, and are not to be
 * ended. The text tests call show() and grab() first, because sizes and elision are settled only
 * then.
 */
#include "ui_kit/msg_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "ui_kit/elided_label.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/msg_confirm_box.h"
#include "tests/support/flush_deletes.h"
#include "tests/support/program_style_sheets.h"

namespace {

// Needed because the functions that open a box do not hand it back. An ended box stays among the
// top-level widgets until its deferred delete has run, so only a visible one counts. With several
// open boxes of one type, which of them is returned is left open.
template <typename Box>
Box* FindOpenBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<Box*>(widget); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

// Sent directly to the box, so it works without keyboard focus and is handled on return.
void PressEscape(QWidget* box) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &event);
}

// Every way a box can end, with the answer it reports with and without a
// cancel button.
struct Ending {
  const char* name;
  // Ends the box in one particular way; called once on a box that is already shown.
  std::function<void(MsgBox*)> end;
  // The answer expected when the box has a cancel button: dismissing it then means cancel, 1.
  int with_cancel;
  // The answer expected without a cancel button: dismissing it can then only mean ok, 0.
  int without_cancel;
};

// Built on the first call and kept, so the reference stays valid for the whole run.
const std::vector<Ending>& Endings() {
  static const std::vector<Ending> endings = {
      {"ok", [](MsgBox* b) { b->OkButton()->click(); }, 0, 0},
      {"cancel", [](MsgBox* b) { b->CancelButton()->click(); }, 1, 0},
      {"close button", [](MsgBox* b) { b->CloseButton()->click(); }, 1, 0},
      {"other", [](MsgBox* b) { b->OtherButton()->click(); }, 2, 2},
      {"timer", [](MsgBox* b) { b->timeOver(); }, 1, 0},
      {"escape", [](MsgBox* b) { PressEscape(b); }, 1, 0},
      {"closed from outside", [](MsgBox* b) { b->close(); }, 1, 0},
  };
  return endings;
}

TEST(MsgBoxTest, ReportsOneAnswerForEveryEnding) {
  for (const Ending& ending : Endings()) {
    for (bool with_cancel : {true, false}) {
      std::vector<int> answers;
      // On the heap because the box deletes itself once ended. The QPointer turns null when that
      // happens, which is how the test sees the deletion.
      QPointer<MsgBox> box = new MsgBox();
      // An empty cancel text gives a box without that button. The "cancel" ending then clicks the
      // hidden button, which click() allows, and must get 0 like the other dismissals.
      box->SetContentThreeButtons("title", "text", "ok", with_cancel ? "cancel" : "", "other");
      box->SetCallback([&answers](int answer) { answers.push_back(answer); });
      box->show();
      ending.end(box);
      FlushDeletes();
      const int expected = with_cancel ? ending.with_cancel : ending.without_cancel;
      // Comparing the whole list also catches a box that reports twice, for example once for the
      // click and again for the closing it causes.
      EXPECT_EQ(answers, std::vector<int>{expected}) << ending.name << " cancel " << with_cancel;
      EXPECT_TRUE(box.isNull()) << ending.name;
    }
  }
}

TEST(MsgBoxTest, ContentSetsTextsAndButtons) {
  MsgBox box;
  // The empty ok text falls back to a default caption, while the empty cancel text hides its
  // button. Plain text format makes the markup in the name appear as typed.
  box.SetContent("Title", "<b>Kim</b> left", "", "", true);
  EXPECT_EQ(box.TitleLabel()->text(), "Title");
  EXPECT_EQ(box.TextLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.OkButton()->text(), QStringLiteral("确定"));
  EXPECT_TRUE(box.CancelButton()->isHidden());
  EXPECT_TRUE(box.OtherButton()->isHidden());
  EXPECT_EQ(box.size(), QSize(MsgBox::kWidth, MsgBox::kHeight));
  EXPECT_EQ(box.windowTitle(), QStringLiteral("维克萨乐"));

  // Filling the same box again must undo the first call: the cancel button comes back and, with
  // false as the last argument, the close button goes.
  box.SetContent("Title", "text", "Go", "No", false);
  EXPECT_EQ(box.OkButton()->text(), "Go");
  EXPECT_EQ(box.CancelButton()->text(), "No");
  EXPECT_FALSE(box.CancelButton()->isHidden());
  EXPECT_TRUE(box.CloseButton()->isHidden());

  box.SetContent("Title", QString(5000, QChar(0x8BFE)), "ok", "", true);
  box.show();
  // Drawing the box forces pending polishing and layout, so the sizes read below are the final
  // ones.
  box.grab();
  // A huge text grows the box only up to the text's bound.
  EXPECT_EQ(box.width(), MsgBox::kWidth);
  EXPECT_LE(box.height(), MsgBox::kHeight + 190);
  EXPECT_LE(box.TextLabel()->height(), 190);
}

TEST(MsgBoxTest, HeadlineAndAlertBoxes) {
  MsgBox headline;
  headline.SetHeadlineContent(QSize(420, 220), "t", "text", "", "cancel", "Headline");
  EXPECT_EQ(headline.size(), QSize(420, 220));
  EXPECT_TRUE(headline.IconLabel()->isHidden());
  EXPECT_TRUE(headline.HeadlineLabel()->font().bold());
  EXPECT_EQ(headline.HeadlineLabel()->text(), "Headline");

  MsgBox alert;
  alert.SetAlertContent(QSize(420, 220), "t", "text", "", "cancel", "not shown", "Careful");
  EXPECT_FALSE(alert.IconLabel()->isHidden());
  EXPECT_EQ(alert.IconLabel()->size(), QSize(20, 20));
  // The text given in the place before the last does not reach the text label of an alert box.
  EXPECT_FALSE(alert.TextLabel()->text().contains("not shown"));
}

// Titles and headlines stay on one line and end in "…" when too long, the full
// text as tooltip; a body text shows the lines that fit, the last one elided.
TEST(MsgBoxTest, TextsLongerThanTheBoxEndInAnEllipsis) {
  const QString title = QStringLiteral("很长的标题").repeated(12);
  const QString text = QStringLiteral("很长的说明文字").repeated(60);
  const QString headline = QStringLiteral("很长的标题行").repeated(10);
  MsgBox box;
  box.SetHeadlineContent(QSize(420, 220), title, text, "", "cancel", headline);
  box.show();
  box.grab();
  MsgConfirmBox confirm;
  confirm.SetContent(title, text, "ok", "cancel");
  confirm.show();
  confirm.grab();
  struct Case {
    QLabel* label;
    const char* what;
    // Fewest lines the label must show. It keeps a body text that wrongly collapsed to one elided
    // line from passing the other checks.
    int min_lines;
  } cases[] = {{box.TitleLabel(), "title", 1},
               {box.HeadlineLabel(), "headline", 1},
               {box.TextLabel(), "text", 3},
               {confirm.TitleLabel(), "confirmation title", 1},
               {confirm.TextLabel(), "confirmation text", 2}};
  for (const Case& c : cases) {
    auto* label = qobject_cast<ElidedLabel*>(c.label);
    ASSERT_NE(label, nullptr) << c.what;
    // text() must still return the whole string although the label draws less; the shortened form
    // is only in ShownLines().
    const QString full = label->text();
    EXPECT_TRUE(full == title || full == text || full == headline)
        << c.what << ": text() keeps the full text";
    ASSERT_TRUE(label->IsElided()) << c.what;
    const QStringList lines = label->ShownLines();
    EXPECT_GE(lines.size(), c.min_lines) << c.what;
    // The lines together must fit the height of the label, so that none of them is cut through.
    EXPECT_LE(lines.size() * label->fontMetrics().lineSpacing(), label->contentsRect().height())
        << c.what;
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << c.what;
    for (const QString& line : lines) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
          << c.what;
    }
    // chopped(1) takes off the ellipsis. What remains, joined over the line breaks, must be the
    // beginning of the full text, so no character is lost or repeated where a line ends.
    EXPECT_TRUE(full.startsWith(lines.join(QString()).chopped(1)))
        << c.what << ": the text from its start";

    // Asks for the tooltip as hovering would, but without a pointer or a delay.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(QToolTip::text(), full) << c.what;
    QToolTip::hideText();
  }
  EXPECT_TRUE(box.TitleLabel()->parentWidget()->rect().contains(box.CloseButton()->geometry()))
      << "a long title leaves the close button in the title bar";
}

TEST(MsgBoxTest, BoxesGrowSoThatAFewLinesOfTextAreShownWhole) {
  // About five lines: more than either box's first size holds.
  const QString text = QStringLiteral("清除缓存将删除下载的课件和图片。").repeated(8);
  MsgBox box;
  box.SetContent("title", text, "ok", "", false);
  MsgConfirmBox confirm;
  confirm.SetContent("title", QStringLiteral("确认退出登录吗？").repeated(8), "ok", "cancel");
  struct Case {
    QWidget* box;
    QLabel* text;
    // The height the box starts with; the text is chosen so that it cannot fit there, and the box
    // must end up higher.
    int first_height;
  } cases[] = {{&box, box.TextLabel(), MsgBox::kHeight},
               {&confirm, confirm.TextLabel(), MsgConfirmBox::kHeight}};
  for (const Case& c : cases) {
    c.box->show();
    c.box->grab();
    EXPECT_GT(c.box->height(), c.first_height) << c.text->text().toStdString();
    EXPECT_FALSE(qobject_cast<ElidedLabel*>(c.text)->IsElided()) << c.text->text().toStdString();
  }
}

// The program's sheets give the text its size only once the box is polished: the
// box must grow for the text as it is drawn.
TEST(MsgBoxTest, ATwoLineTextIsShownWholeInTheProgramsLooks) {
  // Declared before the box, so the sheets are in force when it is created and polished and the
  // box is destroyed first.
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded());
  MsgBox box;
  box.SetContent(QStringLiteral("提示"),
                 QStringLiteral("缓存将在下次退出程序时清除，当前缓存大小为14.41 KB。"
                                "清除后部分课件需要重新下载。"),
                 QStringLiteral("确定"), "", true);
  box.show();
  box.grab();
  auto* text = qobject_cast<ElidedLabel*>(box.TextLabel());
  EXPECT_FALSE(text->IsElided()) << text->ShownLines().join('|').toStdString();
}

TEST(MsgBoxTest, TextsThatFitAreShownWhole) {
  MsgBox box;
  box.SetHeadlineContent(QSize(420, 220), "Title", "A short text.", "", "cancel", "Headline");
  box.show();
  box.grab();
  for (QLabel* label : {box.TitleLabel(), box.HeadlineLabel(), box.TextLabel()}) {
    auto* elided = qobject_cast<ElidedLabel*>(label);
    ASSERT_NE(elided, nullptr);
    EXPECT_FALSE(elided->IsElided()) << label->text().toStdString();
    EXPECT_EQ(elided->ShownLines(), QStringList{label->text()});
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &tip);
    // A text that is shown whole gets no tooltip, since it would only repeat what is on screen.
    EXPECT_TRUE(QToolTip::text().isEmpty()) << label->text().toStdString();
  }
}

TEST(MsgFacadeTest, TimedBoxClosesOnItsTimerWithoutCallback) {
  ShowTimedMsgBox(u"saved", u"hint", 3);
  QPointer<MsgBox> box = FindOpenBox<MsgBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->AutoCloseTimer().isActive());
  // The delay is passed in seconds and the timer runs in milliseconds: 3 becomes 3000. The test
  // then calls timeOver() itself and does not wait for it.
  EXPECT_EQ(box->AutoCloseTimer().interval(), 3000);
  EXPECT_TRUE(box->CancelButton()->isHidden());
  EXPECT_FALSE(box->CloseButton()->isHidden());
  box->timeOver();
  FlushDeletes();
  EXPECT_TRUE(box.isNull());
}

TEST(MsgFacadeTest, MsgBoxWithoutCancelReportsOkOnClose) {
  std::vector<int> answers;
  ShowMsgBox(
      u"text", [&](int a) { answers.push_back(a); }, u"title", u"", u"", false, false);
  MsgBox* box = FindOpenBox<MsgBox>();
  ASSERT_NE(box, nullptr);
  // The empty cancel text hides the button, so the close button below must report 0 and not 1.
  EXPECT_TRUE(box->CancelButton()->isHidden());
  box->CloseButton()->click();
  FlushDeletes();
  EXPECT_EQ(answers, std::vector<int>{0});
}

TEST(MsgFacadeTest, ThreeButtonsShowTheOtherOnlyWithText) {
  // An empty callback is allowed; closing this box must work with nobody to report to.
  ShowMsgBoxThreeButtons(u"text", {}, u"title", u"ok", u"cancel", u"");
  MsgBox* box = FindOpenBox<MsgBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->OtherButton()->isHidden());
  box->close();
  FlushDeletes();

  std::vector<int> answers;
  ShowMsgBoxThreeButtons(
      u"text", [&](int a) { answers.push_back(a); }, u"t", u"ok", u"", u"later");
  box = FindOpenBox<MsgBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->OtherButton()->text(), "later");
  box->OtherButton()->click();
  FlushDeletes();
  // The other button reports 2 even though this box has no cancel button.
  EXPECT_EQ(answers, std::vector<int>{2});
}

TEST(MsgFacadeTest, ModalBoxReturnsAfterTheCallbackRan) {
  std::vector<int> answers;
  // Must be set up before ShowMsgBox(), which returns only when the modal box has ended. The timer
  // fires inside the event loop the box runs, finds the box open and clicks cancel; set up
  // afterwards, nothing would end the box.
  QTimer::singleShot(0, [] {
    if (MsgBox* box = FindOpenBox<MsgBox>()) {
      box->CancelButton()->click();
    }
  });
  ShowMsgBox(
      u"text", [&](int a) { answers.push_back(a); }, u"title", u"ok", u"cancel", true, true);
  // Checked before FlushDeletes(), which shows that the callback ran before the call returned and
  // not along with the deferred delete.
  EXPECT_EQ(answers, std::vector<int>{1});
  FlushDeletes();
  EXPECT_EQ(FindOpenBox<MsgBox>(), nullptr);
}

TEST(MsgConfirmBoxTest, CentresOverItsParent) {
  QWidget parent;
  parent.setGeometry(100, 50, 800, 600);
  auto* box = new MsgConfirmBox(&parent);
  box->SetContent("t", "text", "ok", "cancel");
  // The centre of the parent is at 100 + 400 = 500 and 50 + 300 = 350. The expected corner lies
  // 132 left of it and 76 above, half of a box of 264 x 152.
  EXPECT_EQ(box->pos(), QPoint(368, 274));
  delete box;
}

TEST(MsgConfirmBoxTest, WithoutParentCentresOnTheDesktop) {
  // The whole screen, not the available part without task bars that the viewer tests use.
  const QSize desktop = QGuiApplication::primaryScreen()->size();
  MsgConfirmBox box;
  box.SetContent("t", "text", "", "cancel");
  EXPECT_EQ(box.pos(), QPoint((desktop.width() - MsgConfirmBox::kWidth) / 2,
                              (desktop.height() - MsgConfirmBox::kHeight) / 2));
  // An empty ok text stays empty here, whereas the message box puts a default caption in its
  // place.
  EXPECT_EQ(box.OkButton()->text(), "");
}

// Everything but the ok button must count as a refusal, so closing the box by accident never
// confirms. Unlike the message box, this holds without regard to which buttons are filled.
TEST(MsgConfirmBoxTest, AnswersOkOnlyForOk) {
  struct Case {
    const char* name;
    std::function<void(MsgConfirmBox*)> end;
    int expected;
  };
  const Case cases[] = {
      {"ok", [](MsgConfirmBox* b) { b->OkButton()->click(); }, 0},
      {"cancel", [](MsgConfirmBox* b) { b->CancelButton()->click(); }, 1},
      {"escape", [](MsgConfirmBox* b) { PressEscape(b); }, 1},
      {"closed from outside", [](MsgConfirmBox* b) { b->close(); }, 1},
  };
  for (const Case& c : cases) {
    std::vector<int> answers;
    // Declared after answers and so destroyed before it: a box still left under the parent would
    // go while the list its callback writes to exists.
    QWidget parent;
    ShowMsgConfirmBox(
        u"sure?", [&](int a) { answers.push_back(a); }, u"t", u"ok", u"cancel", false, &parent);
    // The box is made a child of the parent, which lets the test find it without searching all
    // windows.
    QPointer<MsgConfirmBox> box = parent.findChild<MsgConfirmBox*>();
    ASSERT_NE(box, nullptr) << c.name;
    c.end(box);
    FlushDeletes();
    EXPECT_EQ(answers, std::vector<int>{c.expected}) << c.name;
    // The parent is still alive at this point, so the box was deleted by its own ending and not
    // along with the parent.
    EXPECT_TRUE(box.isNull()) << c.name;
  }
}

}  // namespace
