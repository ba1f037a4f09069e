/*
 * Checks the pop-up that shows a QR code for uploading by phone. The fake service records each
 * request and keeps its callback, so the test chooses when to answer and whether with success.
 */
#include "lesson/window/ui/phone_scan_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPixmap>
#include <vector>

#include "fake_lesson_calls.h"

namespace {

// Answers the latest request, so one must have been made before; any code but 0 carries an error
// text.
void Answer(FakeLessonCalls& service, int code, const std::string& address) {
  FakeLessonCalls::Answer(service.qr_answers.back(), code, code == 0 ? u"" : u"failed", address);
}

TEST(PhoneScanFormTest, OneRequestPerImIdAndAFailureAsksAgain) {
  FakeLessonCalls service;
  PhoneScanForm form;
  EXPECT_EQ(form.size(), QSize(176, 202));
  EXPECT_EQ(form.QrLabel()->size(), QSize(92, 92));

  form.RefreshQrcode(7001);
  ASSERT_EQ(service.qr_requests.size(), 1u);
  Answer(service, 1, "");
  // A failure leaves no id recorded, which is why the same id is asked for again below.
  EXPECT_EQ(form.ShownImId(), 0);
  EXPECT_TRUE(form.QrLabel()->pixmap(Qt::ReturnByValue).isNull());

  form.RefreshQrcode(7001);
  ASSERT_EQ(service.qr_requests.size(), 2u);
  Answer(service, 0, "https://localhost/weixin/upload?imId=7001");
  EXPECT_EQ(form.ShownImId(), 7001);
  const QPixmap code = form.QrLabel()->pixmap(Qt::ReturnByValue);
  EXPECT_EQ(code.size(), QSize(90, 90));

  // This id's code is already on show, so no new request goes out.
  form.RefreshQrcode(7001);
  EXPECT_EQ(service.qr_requests.size(), 2u);
  form.RefreshQrcode(7002);
  EXPECT_EQ(service.qr_requests, (std::vector<int64_t>{7001, 7001, 7002}));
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
