/*
 * Checks what the about page shows and where its buttons lead. Texts are compared with their
 * translations, the feedback button is followed to the hook in the main window services, and the
 * agreement button to the window registry.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include "service/api_settings.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "shell/main_window/main_window_services.h"
#include "settings/ui/about_form_ex.h"
#include "ui_kit/window_registry.h"

TEST(AboutFormTest, ShowsTheVersionTextsAndTheQrPictureWithinItsBox) {
  ApiSettings::version = "4.1.4.0";
  AboutFormEx about(nullptr);
  EXPECT_EQ(about.VersionLabel()->text(), "4.1.4.0");
  EXPECT_EQ(about.FeedbackButton()->text(), QObject::tr("ABOUT_BTN_FEEDBACK"));
  // tr returns the key itself when no translation is loaded, and the comparison above would then
  // pass for nothing.
  EXPECT_NE(about.FeedbackButton()->text(), "ABOUT_BTN_FEEDBACK");
  EXPECT_EQ(about.ProtocolButton()->text(), QObject::tr("ABOUT_BTN_PROTOCOL"));
  const QPixmap qr = about.QrLabel()->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(qr.isNull());
  EXPECT_LE(qr.width(), AboutFormEx::kQrSide);
  EXPECT_LE(qr.height(), AboutFormEx::kQrSide);
  EXPECT_EQ(qr.width(), qr.height());
}

TEST(AboutFormTest, FeedbackGoesThroughTheMainWindowsHook) {
  int shown = 0;
  GetMainWindowServices().show_feedback.Set([&shown] { ++shown; });
  AboutFormEx about(nullptr);
  about.FeedbackButton()->click();
  about.FeedbackButton()->click();
  EXPECT_EQ(shown, 2);
  // The hook is process-wide and holds a reference to the local counter, so it is cleared before
  // the test ends.
  GetMainWindowServices().show_feedback.Set(nullptr);
}

TEST(AboutFormTest, AgreementOpensOnce) {
  AboutFormEx about(nullptr);
  about.ProtocolButton()->click();
  // The second click must not add a window: the registry still lists one.
  about.ProtocolButton()->click();
  const auto windows =
      WindowRegistry::GetInstance().GetWindowsByClassName(ServiceAgreementFormEx::kClassName);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows.front()->windowTitle().endsWith(QObject::tr("ABOUT_BTN_PROTOCOL_1")));
  windows.front()->close();
  // No event loop runs here, so the deferred deletion of the closed window is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
