/*
 * Drives the second step of course creation through the page widget itself, with its requests
 * caught by a recorder instead of being answered by a service. Load puts a pending course into the
 * shared ClassCourseManager and has the page read it back. From there a typed title travels from
 * its card into the page's pending lessons, and the Create or Back button carries it on to the
 * manager, where the tests look it up. Because the manager is shared between tests, each one loads
 * its own course before it touches the cards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_item.h"
#include "class_course/ui/class_course_create_seconde.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/request_recorder.h"
#include "tests/support/wait_until.h"
#include "step_changes.h"

namespace {

// Lessons start one day (86400 s) apart and last an hour. PendingWith(2, u"甲") gives the default
// titles 甲-1 and 甲-2. The number is a single character counted up from '1', so it stays a digit
// for at most nine lessons.
CreateClassCourseInfo PendingWith(int lessons, const std::u16string& name) {
  CreateClassCourseInfo pending;
  pending.title = name;
  for (int i = 0; i < lessons; ++i) {
    ClassCourseItemInfo lesson;
    lesson.startTime = 1800000000 + i * 86400;
    lesson.endTime = lesson.startTime + 3600;
    lesson.defaultTitle = name + u"-" + std::u16string(1, u'1' + i);
    pending.lessons.push_back(lesson);
  }
  return pending;
}

// Types text into card index as the teacher would.
void Type(ClassCourseCreateItem* item, const QString& text) {
  // setText does not emit textEdited, which Qt keeps for edits by the user, so the signal is sent
  // by hand with the same text.
  item->NameEdit()->setText(text);
  emit item->NameEdit()->textEdited(text);
}

class CreateStepTwo : public ::testing::Test {
protected:
  void Load(int lessons, const std::u16string& name) {
    // The manager has to hold the course before the page loads, since the page takes its lessons
    // from there.
    ClassCourseManager::GetInstance()->SetCreateCourseInfo(PendingWith(lessons, name));
    page.LoadFromManager();
    // Cards that go are deleted later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared before the page, so it is built first and destroyed last and covers the page's whole
  // life.
  RequestRecorder recorder;
  ClassCourseCreateSeconde page;
};

// Goes from three lessons to two and then to four. Cards 0 and 1 survive both steps, card 2 is
// dropped and made anew, and card 3 is new at the end.
TEST_F(CreateStepTwo, CardsAreKeptByPositionAndShowWhatIsSent) {
  struct Case {
    int lessons;
    std::u16string name;
  };
  Load(3, u"甲");
  Type(page.Items()[0], QString::fromUtf8("第一课"));
  Type(page.Items()[2], QString::fromUtf8("复习"));
  // The new name changes the default titles, so a kept card must show 乙-1 as its placeholder while
  // still holding the typed 第一课.
  for (const Case& c : {Case{2, u"乙"}, Case{4, u"丙"}}) {
    Load(c.lessons, c.name);
    const auto items = page.Items();
    ASSERT_EQ(items.size(), static_cast<size_t>(c.lessons));
    for (int i = 0; i < c.lessons; ++i) {
      const ClassCourseItemInfo& lesson = page.Pending().lessons[i];
      EXPECT_EQ(items[i]->NameEdit()->placeholderText().toStdU16String(), lesson.defaultTitle);
      // A kept card's typed title is the lesson's; an empty one means the default.
      EXPECT_EQ(lesson.title, items[i]->TypedTitle()) << i;
    }
    EXPECT_EQ(items[0]->TypedTitle(), u"第一课");
  }
  // The third card went when the course had two lessons; its text went with it.
  EXPECT_EQ(page.Items()[2]->TypedTitle(), u"");
  // Index 3 is the fourth card, and its label uses the Chinese numeral 四 rather than a digit.
  EXPECT_EQ(page.Items()[3]->NumberLabel()->text(),
            QString::fromStdU16String(FormatWString(GetLiteralTextW("name_lessons"), u"四")));
}

TEST_F(CreateStepTwo, ForbiddenCharactersCutTheTitleAndEmptyMeansDefault) {
  Load(2, u"甲");
  ClassCourseCreateItem* item = page.Items()[0];
  // After two characters the hint carries the number 13.
  Type(item, "ab");
  EXPECT_EQ(page.Pending().lessons[0].title, u"ab");
  EXPECT_EQ(item->HintLabel()->text(),
            QString::fromStdU16String(FormatWString(GetLiteralTextW("input_more"), 13)));
  // The cut falls at the bracket and takes the rest along: "ab【cd" becomes "ab", not "abcd".
  Type(item, QString::fromUtf8("ab【cd"));
  EXPECT_EQ(item->TypedTitle(), u"ab");
  EXPECT_EQ(item->HintLabel()->text(), GetLiteralText("error_sign"));
  EXPECT_EQ(page.Pending().lessons[0].title, u"ab");
  // Clearing the field stores an empty title, and the default stays visible as the placeholder
  // instead of being copied into the lesson.
  Type(item, "");
  EXPECT_EQ(page.Pending().lessons[0].title, u"");
  EXPECT_EQ(item->NameEdit()->placeholderText(), QString::fromUtf8("甲-1"));
}

TEST_F(CreateStepTwo, CreateSendsOnceUntilTheAnswerAndSuccessClearsTheCards) {
  Load(2, u"甲");
  Type(page.Items()[1], "x");
  // The second click comes while the first request is still unanswered and must not send another.
  // One request carries both lessons, hence two repeated values.
  page.CreateButton()->click();
  page.CreateButton()->click();
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().request.repeatedValues.size(), 2u);
  EXPECT_EQ(ClassCourseManager::GetInstance()->GetCreateCourseInfo().pending.lessons[1].title,
            u"x");
  // The answer comes on the GUI thread's next turn; a failure shows a modal box.
  recorder.AnswerLast(RequestRecorder::Failure(500));
  // Queued before the answer is delivered, because a modal box runs its own event loop and the
  // delivery below would not return until something closes it. The timer fires inside that loop.
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  // A failure gives the button back and keeps both cards, so the same course can be sent again
  // without retyping.
  EXPECT_TRUE(page.CreateButton()->isEnabled());
  EXPECT_EQ(page.Items().size(), 2u);
  page.CreateButton()->click();
  recorder.AnswerLast(RequestRecorder::Success(Json::Value(Json::objectValue)));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_TRUE(page.Items().empty());
}

TEST_F(CreateStepTwo, BackStoresTheEditedCourseAndAsksForStepOne) {
  Load(1, u"甲");
  Type(page.Items()[0], "t");
  // One click asks for exactly one step change, and false is the way back.
  EXPECT_EQ(StepChangesOfClick(page.PreviousButton()), std::vector<bool>{false});
  EXPECT_EQ(ClassCourseManager::GetInstance()->GetCreateCourseInfo().pending.lessons[0].title,
            u"t");
}

// The two round buttons stand apart, each its own shape, and clear of the page's
// bottom edge, which would cut their round bottoms off.
TEST_F(CreateStepTwo, ItsTwoButtonsStandApartAndClearOfTheBottomEdge) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded());
  Load(2, u"甲");
  page.resize(900, 600);
  page.show();
  // Lets the pending show and layout events run, so the geometry measured below is that of the 900
  // by 600 page.
  QCoreApplication::processEvents();
  const auto buttons = page.findChildren<QPushButton*>("btn_6");
  ASSERT_EQ(buttons.size(), 2);
  const QRect left = buttons[0]->geometry().x() < buttons[1]->geometry().x()
                         ? buttons[0]->geometry()
                         : buttons[1]->geometry();
  const QRect right = left == buttons[0]->geometry() ? buttons[1]->geometry()
                                                     : buttons[0]->geometry();
  // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A left button ending
  // at x 199 and a right one starting at 220 are 220 - 199 - 1 = 20 pixels apart.
  EXPECT_GE(right.left() - left.right() - 1, 20);
  EXPECT_EQ(left.top(), right.top());
  // The same counting from below: in a page 600 high, a button whose last row is 584 leaves 600 -
  // 1 - 584 = 15 rows free.
  EXPECT_GE(page.height() - 1 - left.bottom(), 15);
}

}  // namespace
