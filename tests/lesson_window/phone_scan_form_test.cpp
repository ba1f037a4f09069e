#include "lesson/window/ui/phone_scan_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPixmap>
#include <vector>

#include "lesson/window/lesson_window_calls.h"
#include "tests/support/wait_until.h"

namespace {

// Plays the service: records each request and answers when the test says.
struct FakeUploadUrl {
  FakeUploadUrl() {
    LessonWindowCalls calls;
    calls.get_phone_upload_url = [this](int64_t im_id, LessonWindowCalls::AddressCallback done) {
      requests.push_back(im_id);
      answers.push_back(std::move(done));
    };
    SetLessonWindowCalls(calls);
  }
  ~FakeUploadUrl() { SetLessonWindowCalls({}); }

  void Answer(int code, const std::string& address) {
    answers.back()(code, code == 0 ? u"" : u"failed", address);
    QCoreApplication::processEvents();
  }

  std::vector<int64_t> requests;
  std::vector<LessonWindowCalls::AddressCallback> answers;
};

TEST(PhoneScanFormTest, OneRequestPerImIdAndAFailureAsksAgain) {
  FakeUploadUrl service;
  PhoneScanForm form;
  EXPECT_EQ(form.size(), QSize(176, 202));
  EXPECT_EQ(form.QrLabel()->size(), QSize(92, 92));

  form.RefreshQrcode(7001);
  ASSERT_EQ(service.requests.size(), 1u);
  service.Answer(1, "");
  EXPECT_EQ(form.ShownImId(), 0);
  EXPECT_TRUE(form.QrLabel()->pixmap(Qt::ReturnByValue).isNull());

  form.RefreshQrcode(7001);
  ASSERT_EQ(service.requests.size(), 2u);
  service.Answer(0, "https://localhost/weixin/upload?imId=7001");
  EXPECT_EQ(form.ShownImId(), 7001);
  const QPixmap code = form.QrLabel()->pixmap(Qt::ReturnByValue);
  EXPECT_EQ(code.size(), QSize(90, 90));

  form.RefreshQrcode(7001);
  EXPECT_EQ(service.requests.size(), 2u);
  form.RefreshQrcode(7002);
  EXPECT_EQ(service.requests, (std::vector<int64_t>{7001, 7001, 7002}));
}

TEST(PhoneScanFormTest, AnAnswerAfterTheFormIsGoneIsDropped) {
  FakeUploadUrl service;
  auto* form = new PhoneScanForm;
  form->RefreshQrcode(5);
  delete form;
  service.Answer(0, "https://localhost/weixin/upload?imId=5");
  SUCCEED();
}

TEST(PhoneScanFormTest, LosingTheFocusHidesThePopUp) {
  QWidget window;
  window.show();
  PhoneScanForm form(&window);
  form.show();
  EXPECT_TRUE(form.isVisible());
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&form, &out);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
