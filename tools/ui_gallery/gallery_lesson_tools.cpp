/*
 * Builds the lesson's tool bars, pop-up menus and small dialogs in fixed states and registers each
 * group as a gallery page. A page with several widgets starts from GreyHolder, which supplies the
 * root and its layout, and Embedded turns each pop-up into an ordinary child of that root.
 * Registration runs during static initialisation and hands over function pointers only. Widgets
 * belong inside the builders, since Qt cannot create them before the application object exists.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gallery.h"
#include "lesson/window/ui/chat_change_form.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "lesson/window/ui/class_setting_menu_form.h"
#include "lesson/window/ui/modify_price_form.h"
#include "lesson/window/ui/online_unstart_shadow_form.h"
#include "lesson/window/ui/popup_menu_add_form.h"
#include "lesson/window/ui/upload_progress_window.h"

namespace {

// The pop-ups are tool windows; the gallery lays them side by side on grey.
QWidget* Embedded(QWidget* popup, QWidget* holder) {
  // Reparenting gives the holder ownership, which is why callers may create the pop-up with a null
  // parent. Plain Qt::Widget then clears the remaining window flags, so the layout places it
  // instead of it floating as a window.
  popup->setParent(holder);
  popup->setWindowFlags(Qt::Widget);
  return popup;
}

// Returns the root and passes its layout out through the pointer; the holder owns that layout.
// With rows true the widgets stack downwards, otherwise they stand side by side.
QWidget* GreyHolder(QBoxLayout** layout, bool rows) {
  auto* holder = new QWidget;
  holder->setObjectName("tools_holder");
  // The selector names the holder, because a bare QWidget rule would paint the children grey as
  // well.
  holder->setStyleSheet("QWidget#tools_holder{background-color:#f0f2f5;}");
  *layout = rows ? static_cast<QBoxLayout*>(new QVBoxLayout(holder))
                 : static_cast<QBoxLayout*>(new QHBoxLayout(holder));
  return holder;
}

// The tool bar in each of its modes, top to bottom: white board, pictures,
// courseware before playing, an H5 courseware playing with a red pen and the eraser.
QWidget* MakeToolBarModes() {
  QBoxLayout* column = nullptr;
  QWidget* holder = GreyHolder(&column, true);
  // Member function pointers, applied below one to each new bar. The order matters: the entry at
  // index 3 is the bar that gets the pen colour.
  const std::vector<void (ClassOnlineToolBarFormEx::*)()> modes = {
      &ClassOnlineToolBarFormEx::ShowWhiteBoardMode, &ClassOnlineToolBarFormEx::ShowPictureMode,
      &ClassOnlineToolBarFormEx::ShowCoursewarePlayButton,
      &ClassOnlineToolBarFormEx::ShowCoursewareStopButton};
  for (auto mode : modes) {
    auto* bar = new ClassOnlineToolBarFormEx(holder);
    bar->setFixedWidth(990);
    (bar->*mode)();
    column->addWidget(bar);
  }
  // Index 3 is the fourth bar, the one in ShowCoursewareStopButton mode. The cast holds because
  // the loop adds nothing but tool bars; a mode inserted earlier in the list would need this index
  // moved.
  auto* last = static_cast<ClassOnlineToolBarFormEx*>(column->itemAt(3)->widget());
  last->SetPenColorIndex(2);
  return holder;
}

QWidget* MakeShadow() {
  auto* shadow = new OnlineUnstartShadowForm(nullptr);
  shadow->resize(642, 543);
  return shadow;
}

QWidget* MakeAddPopUps() {
  QBoxLayout* row = nullptr;
  QWidget* holder = GreyHolder(&row, false);
  for (int mode : {kAddMenuPicture, kAddMenuCourseware}) {
    auto* menu = new PopupMenuAddForm(nullptr);
    menu->ShowMenuMode(mode);
    row->addWidget(Embedded(menu, holder), 0, Qt::AlignTop);
  }
  return holder;
}

QWidget* MakeVolumeMenus() {
  QBoxLayout* row = nullptr;
  QWidget* holder = GreyHolder(&row, false);
  row->addWidget(Embedded(new ClassSettingMenuForm(80, 50, nullptr), holder), 0, Qt::AlignTop);
  auto* speaker = new ChatChangeForm(0, nullptr);
  row->addWidget(Embedded(speaker, holder), 0, Qt::AlignTop);
  return holder;
}

QWidget* MakePriceDialog() {
  auto* dialog = new ModifyPriceForm(2001, 1.8, nullptr);
  return dialog;
}

QWidget* MakeUploadProgress() {
  auto* window = new UploadProgressWindow;
  window->InitWindow();
  window->SetProgress(42.5);
  return window;
}

const bool kToolBar = RegisterGalleryPage("lesson_tool_bar_modes", &MakeToolBarModes);
const bool kShadow = RegisterGalleryPage("lesson_unstart_shadow", &MakeShadow);
const bool kAddPopUps = RegisterGalleryPage("lesson_add_popups", &MakeAddPopUps);
const bool kVolumes = RegisterGalleryPage("lesson_volume_menus", &MakeVolumeMenus);
const bool kPrice = RegisterGalleryPage("lesson_price_dialog", &MakePriceDialog);
const bool kProgress = RegisterGalleryPage("lesson_upload_progress", &MakeUploadProgress);

}  // namespace
