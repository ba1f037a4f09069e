#include <QLabel>
#include <QPainter>

#include "foundation/app_config.h"
#include "gallery.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/popup_main_form_ex.h"
#include "shell/main_window/poster.h"
#include "shell/navigation/transfer_station.h"

namespace {

// The window's start-up requests fail at once on a closed local port.
void QuietTeacher() {
  AppConfig::SetApiHost("https://127.0.0.1:1");
  AppConfig::SetHost("API_POSTER_HOST", "https://127.0.0.1:1");
  CurrentUserInfo::GetInstance().SetName(u"王老师");
}

MainWindow* OpenMainWindow() {
  QuietTeacher();
  auto* window = new MainWindow(nullptr);
  window->Create();
  return window;
}

QWidget* MakeMainWindow() {
  MainWindow* window = OpenMainWindow();
  window->LeftBar()->SetMessageUnread(3);
  window->LeftBar()->SetMyStudentUnread(12);
  emit TransferStation::GetInstance()->SignalSwitchWidget(4, 0, nullptr);
  return window;
}

QWidget* MakeMainWindowOutage() {
  MainWindow* window = OpenMainWindow();
  window->OnLogout(MainWindow::kCodeConnectionLost, u"", MainWindow::kVendorNetease);
  return window;
}

QWidget* MakePersonalPopup() {
  QuietTeacher();
  auto* popup = new PopupMainFormEx(nullptr);
  popup->Refresh();
  popup->SlotSetDetail(36, 1.5, 5400);
  return popup;
}

QWidget* MakePoster() {
  auto* poster = new Poster(nullptr);
  QImage picture(300, 400, QImage::Format_RGB32);
  picture.fill(QColor("#2f7fd0"));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.setFont(QFont("Noto Sans CJK SC", 22, QFont::Bold));
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("新学期教师招募"));
  painter.end();
  poster->Picture()->setPixmap(QPixmap::fromImage(picture));
  return poster;
}

const bool kRegistered = RegisterGalleryPage("main_window", &MakeMainWindow) &&
                         RegisterGalleryPage("main_window_outage", &MakeMainWindowOutage) &&
                         RegisterGalleryPage("personal_popup", &MakePersonalPopup) &&
                         RegisterGalleryPage("advert_poster", &MakePoster);

}  // namespace
