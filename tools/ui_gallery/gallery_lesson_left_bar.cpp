#include "foundation/records/base_courseware_info.h"
#include "gallery.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"

namespace {

ClassOnlineLeftBarFormEx* MakeBar(int tab) {
  auto* bar = new ClassOnlineLeftBarFormEx(7001);
  bar->resize(1034, 612);
  bar->SelectTab(tab);
  return bar;
}

// A new lesson: white board 0 under the not-started shadow.
QWidget* MakeWhiteBoardTab() { return MakeBar(ClassOnlineLeftBarFormEx::kTabWhiteBoard); }

// The empty picture page of a new lesson.
QWidget* MakePictureTab() { return MakeBar(ClassOnlineLeftBarFormEx::kTabPicture); }

// A three-page question set on the courseware tab, the shadow gone.
QWidget* MakeCoursewareTab() {
  ClassOnlineLeftBarFormEx* bar = MakeBar(ClassOnlineLeftBarFormEx::kTabWhiteBoard);
  bar->HideUnstartShadow();
  BaseCoursewareInfo book;
  book.url = "book-7";
  book.title = u"分数的意义";
  book.pages = {"", "", ""};
  bar->OnCoursewareChosen(book, kUsedErrorBook);
  return bar;
}

const bool kWhiteBoard = RegisterGalleryPage("lesson_left_bar_white_board", &MakeWhiteBoardTab);
const bool kPicture = RegisterGalleryPage("lesson_left_bar_picture", &MakePictureTab);
const bool kCourseware = RegisterGalleryPage("lesson_left_bar_courseware", &MakeCoursewareTab);

}  // namespace
