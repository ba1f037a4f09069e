/*
 * Takes the price dialog from typing through the request to its delayed closing. A fake service
 * stores each request with its callback, so a test decides when and how the answer comes; the
 * dialog then handles it on the GUI thread, sends a command, tells the window and schedules its
 * close on the UI-helper thread. That delay runs on a test clock, so time passes only when a test
 * advances it. Waiting for IsBusy() to turn false is how tests know that an answer was handled.
 */
#include "lesson/window/ui/modify_price_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "fake_lesson_calls.h"
#include "fake_lesson_window.h"
#include "foundation/literal_text.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"

namespace {

// Initialised before main() runs, so the helper thread and its test clock exist before the first
// test starts.
const bool kPriceThreadsStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper));

using Command = FakeLessonCalls::Command;

TEST(ModifyPriceFormTest, ShowsTheCurrentPriceWithOneDecimal) {
  ModifyPriceForm form(7, 1.8, nullptr);
  EXPECT_EQ(form.size(), QSize(392, 210));
  EXPECT_EQ(form.PriceField()->text(), "1.8");
  EXPECT_EQ(form.CurrentPriceLabel()->text(), "1.8" + GetLiteralText("yuan_minute"));
}

TEST(ModifyPriceFormTest, StepsStopAtTheBoundsAndLeavingTheFieldKeepsAtLeastOneDime) {
  struct Case {
    const char* typed;
    std::function<void(ModifyPriceForm&)> act;
    const char* shown;
  };
  const auto plus = [](ModifyPriceForm& form) { form.AddButton()->click(); };
  const auto minus = [](ModifyPriceForm& form) { form.ReduceButton()->click(); };
  // Calls the slot directly, which stands in for the field losing focus.
  const auto leave = [](ModifyPriceForm& form) { form.SlotPriceChanged(); };
  // Steps are 0.1 within 0.1 to 99.9, and an empty field counts as 0, so plus gives 0.1. Leaving
  // the field raises 0 to 0.1 and writes 5 as 5.0.
  for (const Case& c :
       {Case{"99.9", plus, "99.9"}, Case{"99.8", plus, "99.9"}, Case{"1.8", plus, "1.9"},
        Case{"", plus, "0.1"}, Case{"0.1", minus, "0.1"}, Case{"0.2", minus, "0.1"},
        Case{"10", minus, "9.9"}, Case{"0", leave, "0.1"}, Case{"5", leave, "5.0"},
        Case{"12.3", leave, "12.3"}}) {
    SCOPED_TRACE(c.typed);
    ModifyPriceForm form(7, 1.8, nullptr);
    form.PriceField()->setText(c.typed);
    c.act(form);
    EXPECT_EQ(form.PriceField()->text(), c.shown);
  }
}

TEST(ModifyPriceFormTest, ValidatorTakesTwoDigitsAndOneDecimal) {
  struct Case {
    const char* text;
    QValidator::State state;
  };
  ModifyPriceForm form(7, 1.8, nullptr);
  const QValidator* validator = form.PriceField()->validator();
  ASSERT_NE(validator, nullptr);
  // A leading zero is accepted only before the decimal point, so 0.5 passes and 05 does not; 100
  // and 1.55 have one digit too many.
  for (const Case& c : {Case{"99.9", QValidator::Acceptable}, Case{"5", QValidator::Acceptable},
                        Case{"0.5", QValidator::Acceptable}, Case{"100", QValidator::Invalid},
                        Case{"05", QValidator::Invalid}, Case{"1.55", QValidator::Invalid},
                        Case{"1,5", QValidator::Invalid}, Case{"-1", QValidator::Invalid}}) {
    QString text = c.text;
    // validate() takes the text and the position by non-const reference, so both must be
    // variables.
    int position = text.size();
    EXPECT_EQ(validator->validate(text, position), c.state) << c.text;
  }
}

TEST(ModifyPriceFormTest, AnEmptyZeroOrMalformedPriceAsksNothing) {
  FakeLessonCalls service;
  ModifyPriceForm form(7, 1.8, nullptr);
  // setText() bypasses the validator, so 100 and 1.55 do reach the confirm button and must be
  // turned away there.
  for (const char* text : {"", "0", "0.0", "100", "1.55"}) {
    form.PriceField()->setText(text);
    form.ConfirmButton()->click();
    EXPECT_TRUE(service.price_requests.empty()) << text;
    EXPECT_FALSE(form.IsBusy()) << text;
  }
}

TEST(ModifyPriceFormTest, APriceStillBeingTypedIsAskedAsItsNumber) {
  FakeLessonCalls service;
  ModifyPriceForm form(7, 1.8, nullptr);
  // "3." is what the field holds halfway through typing 3.5; confirming it sends the number in the
  // one-decimal form.
  form.PriceField()->setText("3.");
  form.ConfirmButton()->click();
  ASSERT_EQ(service.price_requests.size(), 1u);
  EXPECT_EQ(service.price_requests[0].price, "3.0");
}

TEST(ModifyPriceFormTest, OneRequestThenCommandNineWindowAndCloseAfterADelay) {
  FakeLessonCalls service;
  FakeLessonWindow window;
  ModifyPriceForm form(7, 1.8, &window);
  form.show();
  form.PriceField()->setText("2.5");
  form.ConfirmButton()->click();
  // The first request is still unanswered, so this click must not send a second one.
  form.ConfirmButton()->click();
  ASSERT_EQ(service.price_requests.size(), 1u);
  EXPECT_EQ(service.price_requests[0].relation_id, 7);
  EXPECT_EQ(service.price_requests[0].price, "2.5");
  EXPECT_TRUE(form.IsBusy());

  // Code 0 means success. The dialog deals with the answer through the event loop, hence the wait
  // before anything is checked.
  service.price_requests[0].done(0, u"", "2.5");
  ASSERT_TRUE(WaitUntil([&] { return !form.IsBusy(); }));
  // Command 9 carries the new price as a number, while the window below gets it as text.
  EXPECT_EQ(service.commands, (std::vector<Command>{{9, 2.5}}));
  EXPECT_DOUBLE_EQ(form.CurrentPrice(), 2.5);
  EXPECT_EQ(window.prices, (std::vector<std::string>{"2.5"}));
  EXPECT_EQ(form.CurrentPriceLabel()->text(), "2.5" + GetLiteralText("yuan_minute"));

  // Lets the helper thread and the GUI queue run dry first, so a close that ignored the delay
  // would show up in the next check.
  FlushTaskThread(kThreadUiHelper);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  TaskThreadTestClock().Advance(ModifyPriceForm::kCloseDelayUs);
  EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }));

  // The dialog is reused after closing: showing it again offers the new price, and confirming must
  // work as before.
  form.show();
  EXPECT_EQ(form.PriceField()->text(), "2.5");
  form.ConfirmButton()->click();
  EXPECT_EQ(service.price_requests.size(), 2u);
}

// The service answers on a task thread; the dialog hears of it on the GUI thread,
// where it may be deleted meanwhile.
TEST(ModifyPriceFormTest, TheAnswerReachesTheDialogOnTheGuiThread) {
  FakeLessonCalls service;
  // Both signals feed the same list, so whichever one the answer raises has its thread noted.
  const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
  auto* form = new ModifyPriceForm(7, 1.8, nullptr);
  WatchEmissions(form, &ModifyPriceForm::SignalModifySucc, seen);
  WatchEmissions(form, &ModifyPriceForm::SignalMsgError, seen);
  form->PriceField()->setText("3.0");
  form->ConfirmButton()->click();
  ASSERT_EQ(service.price_requests.size(), 1u);
  // Code 5 stands for a refusal here, so the error path is the one exercised.
  ExpectHeardOnGuiOnly(
      "price change",
      {form, [&service] { service.price_requests[0].done(5, u"价格超出范围", "3.0"); }}, seen);
}

TEST(ModifyPriceFormTest, FailureShowsTheMessageAndKeepsTheDialogAndTheTypedPrice) {
  FakeLessonCalls service;
  ModifyPriceForm form(7, 1.8, nullptr);
  form.show();
  form.PriceField()->setText("3.0");
  form.ConfirmButton()->click();
  ASSERT_EQ(service.price_requests.size(), 1u);
  service.price_requests[0].done(5, u"价格超出范围", "3.0");
  ASSERT_TRUE(WaitUntil([&] { return !form.IsBusy(); }));
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), QStringLiteral("价格超出范围"));
  // A refused price must leave no trace: no command goes out and the current price stays 1.8,
  // while the typed 3.0 remains for another try.
  EXPECT_TRUE(service.commands.empty());
  EXPECT_DOUBLE_EQ(form.CurrentPrice(), 1.8);
  EXPECT_EQ(form.PriceField()->text(), "3.0");
  EXPECT_TRUE(form.isVisible());

  // The failure must have cleared the busy state, or this click would be ignored.
  form.ConfirmButton()->click();
  EXPECT_EQ(service.price_requests.size(), 2u);
}

TEST(ModifyPriceFormTest, ACloseDueAsTheDialogGoesNeverReachesIt) {
  FakeLessonCalls service;
  auto* form = new ModifyPriceForm(7, 1.8, nullptr);
  form->show();
  form->PriceField()->setText("2.5");
  form->ConfirmButton()->click();
  ASSERT_EQ(service.price_requests.size(), 1u);
  service.price_requests[0].done(0, u"", "2.5");
  ASSERT_TRUE(WaitUntil([&] { return !form->IsBusy(); }));
  // Atomic because the handler may run on the helper thread, and shared so the count outlives the
  // dialog that holds the handler.
  auto closes = std::make_shared<std::atomic<int>>(0);
  // A direct connection runs the handler on the emitting thread, so an emission from the helper
  // thread is counted at once instead of waiting in the GUI queue.
  QObject::connect(
      form, &ModifyPriceForm::SignalDelayClose, form, [closes] { ++*closes; },
      Qt::DirectConnection);
  TaskThreadTestClock().Advance(ModifyPriceForm::kCloseDelayUs);
  // Due on the UI-helper thread, which must not touch the dialog.
  ASSERT_TRUE(RunDueTasksAlone(kThreadUiHelper));
  EXPECT_EQ(*closes, 0);
  // The dialog goes after the close has come due but before the GUI queue is processed, so
  // anything still queued for it must be dropped.
  delete form;
  QCoreApplication::processEvents();
  EXPECT_EQ(*closes, 0);
}

}  // namespace
