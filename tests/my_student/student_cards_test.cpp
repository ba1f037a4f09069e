/*
 * Checks how a student's cards are made and how detail results are reported. The card's code picks
 * its class, and the class decides which signal the button sends or, for the base class, that a
 * message box appears instead. The last test runs MyStudentManager against recorded requests,
 * answers them out of order and matches each result to the student asked for.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "my_student/my_student_manager.h"
#include "my_student/ui/remind_errorbook_card_form.h"
#include "my_student/ui/show_errorbook_card_form.h"
#include "student_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/request_recorder.h"

namespace {

StuCardInfo Card(const std::string& code, bool button = true) {
  return {"该学生有新的错题", button, "去看看", code};
}

TEST(StudentCards, TheCodeChoosesTheCardClass) {
  // Only the exact code matches. One digit less, one digit more or a trailing space falls back to
  // the base class, and an unknown code still gives a card, not null.
  struct Case {
    const char* code;
    const char* class_name;
  } const cases[] = {
      {"421310", "ShowErrorbookCardForm"},   {"021000", "RemindErrorbookCardForm"},
      {"42131", "MyStudentCardBaseForm"},    {"4213100", "MyStudentCardBaseForm"},
      {"021000 ", "MyStudentCardBaseForm"},  {"", "MyStudentCardBaseForm"},
      {"anything", "MyStudentCardBaseForm"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QWidget> card(MyStudentManager::CreateStudentCard(Card(c.code)));
    ASSERT_NE(card, nullptr) << c.code;
    EXPECT_STREQ(card->metaObject()->className(), c.class_name) << c.code;
  }
}

TEST(StudentCards, ButtonsEmitTheirClassSignalOrSayThereIsNoPage) {
  ShowErrorbookCardForm show(Card("421310"));
  RemindErrorbookCardForm remind(Card("021000"));
  MyStudentCardBaseForm plain(Card("7"));
  SignalWaiter turn(&show, &MyStudentCardBaseForm::SignalTurnToErrorbook);
  SignalWaiter remind_spy(&remind, &MyStudentCardBaseForm::SignalRemindErrorbook);
  SignalWaiter plain_turn(&plain, &MyStudentCardBaseForm::SignalTurnToErrorbook);
  SignalWaiter plain_remind(&plain, &MyStudentCardBaseForm::SignalRemindErrorbook);
  show.Button()->click();
  remind.Button()->click();
  EXPECT_EQ(turn.Count(), 1);
  EXPECT_EQ(remind_spy.Count(), 1);
  EXPECT_TRUE(TakeMsgBoxTexts().empty());
  plain.Button()->click();
  EXPECT_EQ(plain_turn.Count() + plain_remind.Count(), 0);
  const auto texts = TakeMsgBoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], QString::fromUtf8("暂时无法跳转到这里"));
}

TEST(StudentCards, TextsArePlainUtf8AndTheButtonOnlyWhenAsked) {
  // Tags in a text must show as typed. QLabel's default AutoText would take this one for rich text
  // and draw the name bold.
  MyStudentCardBaseForm card({"<b>林</b> 有新错题", false, "看", "x"});
  EXPECT_EQ(card.TextLabel()->text(), QString::fromUtf8("<b>林</b> 有新错题"));
  EXPECT_EQ(card.TextLabel()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(card.Button()->isHidden());
  EXPECT_EQ(card.Button()->size(), QSize(78, 20));
}

TEST(StudentService, EveryDetailRequestEmitsOnceFailuresTooNamingTheAskedStudent) {
  StudentRequests recorder;
  MyStudentManager* manager = MyStudentManager::GetInstance();
  std::vector<std::pair<int, std::string>> seen;
  // The manager is shared and the lambda refers to the local vector, so the connection must be cut
  // before the test ends.
  const auto connection = QObject::connect(
      manager, &MyStudentManager::SignalGetStudentDetailInfoResult,
      [&seen](int code, std::u16string, MyStudentInfo& student) {
        seen.emplace_back(code, student.parentId);
      });
  manager->GetStudentDetailInfo(42);
  manager->GetStudentDetailInfo(43);
  ASSERT_EQ(recorder.Count(), 2u);
  Json::Value data(Json::objectValue);
  data["name"] = "林";
  // Answered in reverse, 43 first. Neither reply carries an id, so the one reported must come from
  // the request.
  recorder.Answer(1, RequestRecorder::Success(data));
  recorder.Answer(0, RequestRecorder::Failure(-1));
  QObject::disconnect(connection);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "43"}, {-1, "42"}}));
}

}  // namespace
