/*
 * Builds pages for the main window, the personal popup and the advert poster without a real
 * service. QuietTeacher runs before the window or popup is created, so that requests made from
 * then on already go to the closed port. The registrations are joined with &&, so one that returns
 * false would keep the later ones from running.
 */
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include "foundation/app_config.h"
#include "gallery.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/popup_main_form_ex.h"
#include "shell/main_window/poster.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/head_image_fetcher.h"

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
  // The page switch travels through the shared TransferStation, not through the window pointer, so
  // the window has to exist before the signal is sent.
  emit TransferStation::GetInstance()->SignalSwitchWidget(4, 0, nullptr);
  return window;
}

QWidget* MakeMainWindowOutage() {
  MainWindow* window = OpenMainWindow();
  // Calls the logout handler directly with the connection-lost code, so the outage look needs no
  // real session to drop.
  window->OnLogout(MainWindow::kCodeConnectionLost, u"", MainWindow::kVendorNetease);
  return window;
}

QWidget* MakePersonalPopup() {
  QuietTeacher();
  auto* popup = new PopupMainFormEx(nullptr);
  popup->Refresh();
  // Comes after Refresh, so the sample figures are the last ones applied.
  popup->SlotSetDetail(36, 1.5, 5400);
  return popup;
}

QImage AdvertPicture() {
  QImage picture(300, 400, QImage::Format_RGB32);
  picture.fill(QColor("#2f7fd0"));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.setFont(QFont("Noto Sans CJK SC", 22, QFont::Bold));
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("新学期教师招募"));
  // The painter lets go of the image before it is returned, since the image may be copied or moved
  // on the way out.
  painter.end();
  return picture;
}

QWidget* MakePoster() {
  auto* poster = new Poster(nullptr);
  poster->Picture()->setPixmap(QPixmap::fromImage(AdvertPicture()));
  return poster;
}

// Three adverts as the service hands them over: the first picture with its page dots.
QWidget* MakePosterPages() {
  // Static because QTemporaryDir deletes its folder when destroyed; the picture file therefore
  // stays readable after this function returns.
  static QTemporaryDir folder;
  const std::string path = folder.filePath("advert.png").toStdString();
  AdvertPicture().save(QString::fromStdString(path));
  // Ignores which address is asked for and answers at once with the same file, so all three
  // adverts show one picture. The path is captured by value, as the fetcher is kept outside this
  // function.
  SetHeadImageFetcher([path](const HeadImageFetch&, HeadImageFetchDone done) { done(path); });
  auto* poster = new Poster(nullptr);
  poster->SetAdverts({"https://127.0.0.1:1/a.png", "https://127.0.0.1:1/b.png",
                      "https://127.0.0.1:1/c.png"},
                     {"https://127.0.0.1:1/a", "https://127.0.0.1:1/b", "https://127.0.0.1:1/c"});
  poster->ShowAdverts();
  // Cleared only after ShowAdverts has had its pictures, so that other gallery pages do not
  // receive the advert in place of a portrait.
  SetHeadImageFetcher({});
  return poster;
}

const bool kRegistered = RegisterGalleryPage("main_window", &MakeMainWindow) &&
                         RegisterGalleryPage("main_window_outage", &MakeMainWindowOutage) &&
                         RegisterGalleryPage("personal_popup", &MakePersonalPopup) &&
                         RegisterGalleryPage("advert_poster", &MakePoster) &&
                         RegisterGalleryPage("advert_poster_pages", &MakePosterPages);

}  // namespace
