/*
 * Checks that a reply arriving after its window was deleted has no effect. Each table entry makes
 * a window that leaves a callback behind, deletes it and returns a function that gives the reply.
 * The one test body runs that function on another thread, lets the event loop deliver what was
 * queued, and compares the shown windows, the summary window and the request and command counts
 * with those taken before the reply.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <set>
#include <thread>

#include "fake_lesson_calls.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_summary_window.h"
#include "lesson/window/ui/modify_price_form.h"
#include "lesson/window/ui/phone_scan_form.h"

namespace {

// A window that asked the service (or the uploader) and is closed before the
// answer comes; answer() is what then arrives from a thread of its own.
struct LateCase {
  const char* name;
  // Takes the recorder by reference, and the function it returns keeps that reference, so it must
  // run before the recorder is destroyed.
  std::function<std::function<void()>(FakeLessonCalls&)> ask_and_close;
};

const LateCase kLateCases[] = {
    {"price change",
     [](FakeLessonCalls& service) -> std::function<void()> {
       auto* form = new ModifyPriceForm(7, 1.8, nullptr);
       form->show();
       form->PriceField()->setText("2.5");
       form->ConfirmButton()->click();
       delete form;
       // at(0) throws if no request was recorded, and on the answering thread that ends the test
       // program, so a window that never asked cannot pass.
       return [&service] { service.price_requests.at(0).done(0, u"", "2.5"); };
     }},
    {"phone-scan code",
     [](FakeLessonCalls& service) -> std::function<void()> {
       auto* form = new PhoneScanForm;
       form->show();
       form->RefreshQrcode(5);
       delete form;
       return [&service] {
         service.qr_answers.at(0)(0, u"", "https://localhost/weixin/upload?imId=5");
       };
     }},
    {"lesson summary",
     [](FakeLessonCalls& service) -> std::function<void()> {
       ShowSummaryWindow(7);
       GetSummaryWindow()->OkButton()->click();
       delete GetSummaryWindow();
       return [&service] { service.summaries.at(0).done(0, u""); };
     }},
    {"picture upload progress",
     [](FakeLessonCalls& service) -> std::function<void()> {
       // No click is needed: making the bar hands over the callbacks, which stay in the recorder
       // after the bar is deleted.
       delete new ClassOnlineLeftBarFormEx(7001);
       return [&service] { service.picture_uploader.on_progress(30.0); };
     }},
};

// The windows shown now that were not shown in `before`.
std::set<QWidget*> NewlyShown(const std::set<QWidget*>& before) {
  std::set<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && before.count(widget) == 0) {
      shown.insert(widget);
    }
  }
  return shown;
}

TEST(LateAnswersTest, ShowNothingAndSendNothingOnceTheirWindowIsGone) {
  for (const LateCase& c : kLateCases) {
    SCOPED_TRACE(c.name);
    FakeLessonCalls service;
    const std::function<void()> answer = c.ask_and_close(service);
    // Finishes pending deleteLater calls first, so they are not mistaken for an effect of the
    // answer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::set<QWidget*> shown_before = NewlyShown({});
    const ClassOnlineSummaryWindow* summary = GetSummaryWindow();
    const size_t asked = service.price_requests.size() + service.qr_requests.size() +
                         service.summaries.size() + service.feedbacks.size();
    // A left bar tells the student its first pages when it is made.
    const size_t sent = service.commands.size();
    // join returns after the callback has ended, so what it queued is in place for processEvents.
    std::thread(answer).join();
    QApplication::processEvents();
    // processEvents leaves deferred deletes alone, so they are run explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(NewlyShown(shown_before).empty());
    EXPECT_EQ(GetSummaryWindow(), summary);
    EXPECT_EQ(service.commands.size(), sent);
    EXPECT_EQ(service.price_requests.size() + service.qr_requests.size() +
                  service.summaries.size() + service.feedbacks.size(),
              asked);
  }
}

}  // namespace
