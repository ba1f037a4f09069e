/*
 * Builds three pages: the pen menu, the add menus side by side, and a row of courseware page
 * items. The add menus pass through Embedded so that a layout can hold them, whereas the pen menu
 * is returned as it is. PagePicture draws the thumbnails for the items. Everything placed in a row
 * belongs to that row's holder, which is the widget the gallery receives.
 */
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QRadioButton>

#include "gallery.h"
#include "lesson/board/ui/class_courseware_first_menu_form.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/board/ui/class_pen_menu_form.h"

namespace {

// The pop-up menus are tool windows; the gallery lays them side by side.
QWidget* Embedded(QWidget* menu, QWidget* holder) {
  // Replacing the window flags with Qt::Widget drops the tool-window type, so the menu is drawn
  // inside the holder and not as a window of its own. Changing parent or flags can hide a widget
  // that is showing, so this is done before the holder is shown.
  menu->setParent(holder);
  menu->setWindowFlags(Qt::Widget);
  return menu;
}

// The pen menu with red chosen.
QWidget* MakePenMenu() {
  auto* menu = new ClassPenMenuForm(nullptr);
  // Installed before red is checked, so a colour change reported at that moment reaches a callback
  // that ignores it.
  menu->SetColorCallback([](int) {});
  menu->ColorButton(kPenRed)->setChecked(true);
  return menu;
}

// The one-to-one add menu with its courseware level open, and the picture level.
QWidget* MakeAddMenus() {
  auto* holder = new QWidget();
  holder->setStyleSheet("background-color: #f0f2f5;");
  auto* row = new QHBoxLayout(holder);
  auto* first = new ClassCoursewareFirstMenuForm(0, holder);
  // Opens the courseware level through the menu's own slot before SecondMenu is read. Embedded
  // then reparents that level to the holder, which makes it a sibling of the first menu in the
  // row.
  first->SlotClickAddKeJian();
  auto* second = first->SecondMenu();
  row->addWidget(Embedded(first, holder), 0, Qt::AlignTop);
  row->addWidget(Embedded(second, holder), 0, Qt::AlignTop);
  auto* pictures = new ClassCoursewareSecondMenuForm(0, holder);
  pictures->SetMenuKind(kAddMenuPicture);
  row->addWidget(Embedded(pictures, holder), 0, Qt::AlignTop);
  // Built with 1 where the other menus get 0, which puts the second variant of the courseware
  // level beside the first.
  auto* group = new ClassCoursewareSecondMenuForm(1, holder);
  group->SetMenuKind(kAddMenuCourseware);
  row->addWidget(Embedded(group, holder), 0, Qt::AlignTop);
  return holder;
}

// Draws a white page with one coloured band and two grey bars; the band's colour is what tells the
// three thumbnails apart. The band is 320 wide from x = 40, leaving 40 free on either side of the
// 400.
QImage PagePicture(const QColor& colour) {
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.fillRect(40, 40, 320, 60, colour);
  painter.fillRect(40, 140, 220, 20, QColor("#c8ced6"));
  painter.fillRect(40, 190, 260, 20, QColor("#c8ced6"));
  return page;
}

// Three pages: one being shown, one not, and a video with its length.
QWidget* MakePageItems() {
  auto* holder = new QWidget();
  auto* row = new QHBoxLayout(holder);
  auto* shown = new ClassCoursewareItemFormEx(holder);
  QImage first = PagePicture(QColor("#0097db"));
  shown->SetThumbnail(0, first);
  shown->SetPlayState(true);
  shown->SetPlayStateVisible(true);
  auto* waiting = new ClassCoursewareItemFormEx(holder);
  QImage second = PagePicture(QColor("#f5a623"));
  waiting->SetThumbnail(1, second);
  // The state and its visibility are set separately: false together with visible shows the look of
  // a page not being shown, where hiding the mark would show nothing.
  waiting->SetPlayState(false);
  waiting->SetPlayStateVisible(true);
  auto* video = new ClassCoursewareItemFormEx(holder);
  QImage third = PagePicture(QColor("#333333"));
  // This item gets a length but no play state calls, so its play mark stays at the form's default.
  video->SetThumbnail(2, third);
  video->SetVideoTotalTime(u"00:12:34");
  for (QWidget* item : {static_cast<QWidget*>(shown), static_cast<QWidget*>(waiting),
                        static_cast<QWidget*>(video)}) {
    row->addWidget(item);
  }
  return holder;
}

const bool kPenMenu = RegisterGalleryPage("class_pen_menu", &MakePenMenu);
const bool kAddMenus = RegisterGalleryPage("class_add_menus", &MakeAddMenus);
const bool kPageItems = RegisterGalleryPage("class_courseware_items", &MakePageItems);

}  // namespace
