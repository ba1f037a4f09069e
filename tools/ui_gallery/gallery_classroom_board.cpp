/*
 * Builds the classroom board panel during and before class, the courseware and volume pop-ups and
 * the overlay on its own. The panel reaches the outside through ports, here small functions that
 * drop commands, report no window and say whether class has started. GalleryDeck supplies
 * coursewares with numbered page addresses.
 */
#include <QListWidget>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/media_volume_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "classroom/ui/board/wid_before_class_form_ex.h"
#include "gallery.h"

namespace {

// Page numbers start at 0: "linear" with 5 pages ends in linear_0.jpg to linear_4.jpg. The id is
// not set here, so callers that select by id must set it.
BaseCoursewareInfo GalleryDeck(const char* name, const char16_t* title, int pages) {
  BaseCoursewareInfo deck;
  deck.name = name;
  deck.title = title;
  for (int page = 0; page < pages; ++page) {
    deck.pages.push_back("https://cdn.example/" + std::string(name) + "_" +
                         std::to_string(page) + ".jpg");
  }
  return deck;
}

// The board panel in a started class, a deck of five pages on the board.
QWidget* MakeClassroomBoardPanel() {
  // The ports are filled before the panel is built, as the constructor takes them.
  BoardPanelPorts ports;
  ports.send_command = [](int, const void*, const void*) {};
  ports.window = []() -> QWidget* { return nullptr; };
  ports.class_started = [] { return true; };
  auto* panel = new LeftClassroomFormEx(nullptr, ports);
  panel->resize(1000, 640);
  panel->AddEmptyStudentRows(6);
  // Hidden by hand; the page for the time before class leaves this step out and so keeps its
  // overlay.
  panel->HideBeforeClassOverlay();
  panel->SetNetworkQuality(4);
  panel->OnUseCourseware(GalleryDeck("linear", u"一次函数的图像与性质", 5), 0);
  return panel;
}

// Before the start: the overlay covers the board.
QWidget* MakeClassroomBoardBeforeClass() {
  BoardPanelPorts ports;
  ports.send_command = [](int, const void*, const void*) {};
  ports.window = []() -> QWidget* { return nullptr; };
  // Agrees with the overlay still showing: the panel is told that class has not begun.
  ports.class_started = [] { return false; };
  auto* panel = new LeftClassroomFormEx(nullptr, ports);
  panel->resize(1000, 640);
  panel->AddEmptyStudentRows(6);
  return panel;
}

// Three coursewares, the second of them on the board.
QWidget* MakeClassroomCoursewarePopUp() {
  auto* pop = new PopSelectFormEx(nullptr);
  BaseCoursewareInfo first = GalleryDeck("1", u"一次函数的图像与性质", 3);
  // Each courseware gets its own id, since the selection below looks them up by it.
  first.id = 1;
  BaseCoursewareInfo second = GalleryDeck("2", u"勾股定理复习", 4);
  second.id = 2;
  BaseCoursewareInfo third = GalleryDeck("3", u"期中模拟卷讲评（第一部分）", 6);
  third.id = 3;
  pop->SetCoursewareList({first, second, third});
  // Comes after the list is set, because there is nothing to select before.
  pop->SelectCoursewareById(2);
  return pop;
}

QWidget* MakeClassroomVolumePopUp() {
  auto* volume = new MediaVolumeFormEx(MediaVolumeFormEx::kMicrophone, nullptr,
                                       [](int, int) { return true; });
  return volume;
}

QWidget* MakeClassroomBeforeClassOverlay() {
  auto* overlay = new WidBeforeClassFormEx(nullptr);
  // A 4:3 area, set here because no board panel gives the overlay its size.
  overlay->resize(736, 552);
  return overlay;
}

const bool kBoardPanel = RegisterGalleryPage("classroom_board_panel", &MakeClassroomBoardPanel);
const bool kBoardBeforeClass =
    RegisterGalleryPage("classroom_board_before_class", &MakeClassroomBoardBeforeClass);
const bool kCoursewarePopUp =
    RegisterGalleryPage("classroom_board_courseware_pop_up", &MakeClassroomCoursewarePopUp);
const bool kVolumePopUp =
    RegisterGalleryPage("classroom_board_volume_pop_up", &MakeClassroomVolumePopUp);
const bool kBeforeClassOverlay =
    RegisterGalleryPage("classroom_board_overlay", &MakeClassroomBeforeClassOverlay);

}  // namespace
