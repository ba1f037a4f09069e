/*
 * Checks the lesson's tool bar and the menu behind its add button by clicking their buttons and
 * recording what comes out. The bar answers in two ways, by signals and by commands to the lesson
 * service, and ToolBarRecorder joins both into one ordered list. Other tests look at the state the
 * bar keeps between calls, such as pen colour and mode, and at the points where its pop-ups open.
 * The add menu is tested by itself: which entries a mode offers, which code an entry emits and
 * when the menu hides.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "fake_lesson_calls.h"
#include "fake_lesson_window.h"
#include "foundation/literal_text.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"
#include "lesson/window/ui/popup_menu_add_form.h"

namespace {

using Events = std::vector<std::string>;

// Everything the tool bar tells the left bar and the student, in order.
struct ToolBarRecorder {
  // The lambdas hold this recorder's address and have no context object that would end the
  // connections, so the recorder must neither move nor be gone while the bar can still emit.
  explicit ToolBarRecorder(ClassOnlineToolBarFormEx* bar, FakeLessonCalls* service)
      : service(service) {
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalDrawOperateType,
                     [this](int type) { Note("draw " + std::to_string(type)); });
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalPlayH5PPT, [this] { Note("play"); });
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalH5PlayPre, [this] { Note("pre"); });
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalH5PlayNext, [this] { Note("next"); });
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalShowPenMenu,
                     [this](int, int) { Note("pen menu"); });
    QObject::connect(bar, &ClassOnlineToolBarFormEx::SignalShowAddBoardMenu,
                     [this](int, int) { Note("add menu"); });
  }

  // Commands sent so far come before the signal that follows them.
  void Note(const std::string& event) {
    // Commands send no signal, so they are picked up when the next event is noted. Clear sends
    // command 18 and then emits draw 3: at that signal one command is unseen, so it is written
    // first. Had the signal come first, the command would appear only after it.
    for (; commands_seen < service->commands.size(); ++commands_seen) {
      events.push_back("command " + std::to_string(service->commands[commands_seen].type));
    }
    events.push_back(event);
  }

  FakeLessonCalls* service;
  size_t commands_seen = 0;
  Events events;
};

TEST(ToolBarTest, EachToolGivesItsSignalsAndCommandsInOrder) {
  struct Case {
    const char* tool;
    std::function<void(ClassOnlineToolBarFormEx&)> use;
    Events expected;
  };
  const std::vector<Case> cases = {
      {"clear", [](auto& bar) { bar.ClearButton()->click(); }, {"command 18", "draw 3"}},
      {"undo", [](auto& bar) { bar.UndoButton()->click(); }, {"command 16", "draw 4"}},
      {"rotate", [](auto& bar) { bar.RotateButton()->click(); }, {"draw 6"}},
      {"eraser on", [](auto& bar) { bar.EraseBox()->click(); }, {"draw 5"}},
      {"eraser on, then pen",
       [](auto& bar) {
         // The pen click takes the eraser off first, which emits the type of the current pen, 0
         // for black on a new bar, and only then asks for the pen menu. Without the eraser on, the
         // menu signal comes alone.
         bar.EraseBox()->click();
         bar.PenButton()->click();
       },
       {"draw 5", "draw 0", "pen menu"}},
      {"pen without eraser", [](auto& bar) { bar.PenButton()->click(); }, {"pen menu"}},
      {"blue pen, eraser on and off",
       [](auto& bar) {
         // The draw type is the colour less one, so colour 3 gives draw 2 once the second click
         // releases the eraser.
         bar.SetPenColorIndex(3);
         bar.EraseBox()->click();
         bar.EraseBox()->click();
       },
       {"draw 5", "draw 2"}},
      {"colour 0 then eraser off",
       [](auto& bar) {
         // Colour 0 is not held to a lower limit: less one it becomes -1, and that is what the
         // signal carries.
         bar.SetPenColorIndex(0);
         bar.EraseBox()->click();
         bar.EraseBox()->click();
       },
       {"draw 5", "draw -1"}},
      {"play, previous, next",
       [](auto& bar) {
         bar.PlayButton()->click();
         bar.PreviousButton()->click();
         bar.NextButton()->click();
       },
       {"play", "pre", "next"}},
      {"add", [](auto& bar) { bar.AddButton()->click(); }, {"add menu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    FakeLessonCalls service;
    ClassOnlineToolBarFormEx bar;
    ToolBarRecorder recorder(&bar, &service);
    c.use(bar);
    // Picks up commands sent after the last signal, which would otherwise go unnoticed and let a
    // case with an extra command pass.
    recorder.Note("end");
    Events expected = c.expected;
    expected.push_back("end");
    EXPECT_EQ(recorder.events, expected);
  }
}

TEST(ToolBarTest, PenColourNamesTheButtonAndKeepsItForOtherValues) {
  struct Case {
    int colour;
    const char* name;
  };
  ClassOnlineToolBarFormEx bar;
  EXPECT_EQ(bar.PenButton()->objectName(), "btn_classroom_black_pen");
  EXPECT_EQ(bar.PenIndex(), 0);
  // One bar goes through the list, so the order matters: 0 comes after red and 4 after blue, and
  // each must keep the name set before it. The index still follows the value, so 4 gives index 3
  // under the blue name.
  for (const Case& c : {Case{2, "btn_classroom_red_pen"}, Case{0, "btn_classroom_red_pen"},
                        Case{3, "btn_classroom_blue_pen"}, Case{4, "btn_classroom_blue_pen"},
                        Case{1, "btn_classroom_black_pen"}}) {
    SCOPED_TRACE(c.colour);
    bar.SetPenColorIndex(c.colour);
    EXPECT_EQ(bar.PenButton()->objectName(), c.name);
    EXPECT_EQ(bar.PenIndex(), c.colour - 1);
  }
}

TEST(ToolBarTest, ModesShowThePlayAreaOnlyForCoursewareAndRotateOnlyForPictures) {
  struct Case {
    const char* mode;
    void (ClassOnlineToolBarFormEx::*show)();
    bool play_area;
    bool steps;
    const char* play_name;
    const char* caption_key;
    bool rotate;
  };
  ClassOnlineToolBarFormEx bar;
  // The modes run on one bar, and what a mode leaves alone shows the one before it. Picture mode
  // hides the play area but keeps the stop button's name and caption from the courseware stop
  // case, and the white board keeps those of the play case.
  for (const Case& c : {
           Case{"courseware stop", &ClassOnlineToolBarFormEx::ShowCoursewareStopButton, true, true,
                "btn_classroom_stop_h5ppt", "play_over", false},
           Case{"picture", &ClassOnlineToolBarFormEx::ShowPictureMode, false, true,
                "btn_classroom_stop_h5ppt", "play_over", true},
           Case{"courseware play", &ClassOnlineToolBarFormEx::ShowCoursewarePlayButton, true, false,
                "btn_play_h5ppt", "courseware_play", false},
           Case{"white board", &ClassOnlineToolBarFormEx::ShowWhiteBoardMode, false, false,
                "btn_play_h5ppt", "courseware_play", false},
       }) {
    SCOPED_TRACE(c.mode);
    (bar.*c.show)();
    // The bar is never shown here, so isVisible() would be false for all its parts; isHidden()
    // tells which of them were hidden on purpose.
    EXPECT_EQ(bar.PlayArea()->isHidden(), !c.play_area);
    EXPECT_EQ(bar.PreviousGroup()->isHidden(), !c.steps);
    EXPECT_EQ(bar.NextGroup()->isHidden(), !c.steps);
    EXPECT_EQ(bar.PlayButton()->objectName(), c.play_name);
    // The button goes out of sight with its area and is not hidden itself, so showing the area
    // again is enough to bring it back.
    EXPECT_FALSE(bar.PlayButton()->isHidden());
    // An empty literal would let an empty caption pass the comparison below.
    ASSERT_FALSE(GetLiteralText(c.caption_key).isEmpty());
    EXPECT_EQ(bar.PlayCaption()->text(), GetLiteralText(c.caption_key));
    EXPECT_EQ(bar.RotateButton()->isEnabled(), c.rotate);
  }
}

TEST(ToolBarTest, PopUpsOpenInTheWindowOnlyWhenThereIsOne) {
  ClassOnlineToolBarFormEx alone;
  // Without a lesson window around the bar there is nowhere to open a pop-up, and the clicks must
  // simply do nothing.
  alone.PhoneButton()->click();
  alone.SettingButton()->click();

  FakeLessonWindow window;
  window.resize(1034, 612);
  // The window is the parent and deletes the bar, so the test does not.
  auto* bar = new ClassOnlineToolBarFormEx(&window);
  bar->setGeometry(200, 500, 990, ClassOnlineToolBarFormEx::kHeight);
  window.show();
  bar->PhoneButton()->click();
  bar->SettingButton()->click();

  // Each pop-up opens under its own button: the phone-scan form below the phone
  // button, the settings menu 73 pixels right of the settings group and 32 lower.
  const QPoint phone_group = bar->PhoneButton()->parentWidget()->mapTo(&window, QPoint());
  const QPoint setting_group = bar->SettingButton()->parentWidget()->mapTo(&window, QPoint());
  ASSERT_EQ(window.phone_scans.size(), 1u);
  EXPECT_EQ(window.phone_scans[0], phone_group + QPoint(0, 30));
  ASSERT_EQ(window.setting_menus.size(), 1u);
  EXPECT_EQ(window.setting_menus[0], setting_group + QPoint(73, 30 + 32));
}

TEST(ToolBarTest, AddMenuPointFollowsTheAddButton) {
  ClassOnlineToolBarFormEx bar;
  bar.resize(990, ClassOnlineToolBarFormEx::kHeight);
  bar.show();
  std::vector<QPoint> points;
  QObject::connect(&bar, &ClassOnlineToolBarFormEx::SignalShowAddBoardMenu,
                   [&](int x, int y) { points.emplace_back(x, y); });
  bar.AddButton()->click();
  const QPoint group = bar.AddButton()->parentWidget()->mapTo(&bar, QPoint());
  ASSERT_EQ(points.size(), 1u);
  // This point is in the bar's coordinates, unlike those of the pop-ups above: 110 pixels right of
  // the group's left edge and 30 below its top.
  EXPECT_EQ(points[0], group + QPoint(40 + 70, 30));
}

// Lists the entries that are not hidden in the fixed order below, whatever their place in the
// menu, so that tests can compare whole lists. It works on a menu that is not shown.
std::vector<QWidget*> ShownEntries(PopupMenuAddForm& menu) {
  std::vector<QWidget*> shown;
  for (QPushButton* entry : {menu.LibraryButton(), menu.VideoButton(), menu.WhiteBoardButton(),
                             menu.PictureButton(), menu.ScreenshotButton(), menu.LocalButton()}) {
    if (!entry->isHidden()) {
      shown.push_back(entry);
    }
  }
  return shown;
}

TEST(AddMenuTest, ModesOfferPictureOrCoursewareEntriesAndOtherModesChangeNothing) {
  PopupMenuAddForm menu(nullptr);
  const QSize built = menu.size();
  // A mode without a layout of its own leaves the new menu as built, with all six entries.
  menu.ShowMenuMode(0);
  EXPECT_EQ(menu.size(), built);
  EXPECT_EQ(ShownEntries(menu).size(), 6u);

  menu.ShowMenuMode(kAddMenuPicture);
  const std::vector<QWidget*> pictures = {menu.PictureButton(), menu.ScreenshotButton()};
  EXPECT_EQ(ShownEntries(menu), pictures);
  EXPECT_EQ(menu.size(), QSize(126, 96));
  // An unknown mode after a known one keeps the picture entries and does not go back to all six.
  menu.ShowMenuMode(3);
  EXPECT_EQ(ShownEntries(menu), pictures);

  menu.ShowMenuMode(kAddMenuCourseware);
  EXPECT_EQ(ShownEntries(menu), (std::vector<QWidget*>{menu.LibraryButton(), menu.LocalButton()}));
  EXPECT_EQ(menu.size(), QSize(126, 96));
}

TEST(AddMenuTest, EachEntryEmitsItsCodeAndLosingTheFocusHidesWithoutOne) {
  PopupMenuAddForm menu(nullptr);
  std::vector<int> codes;
  QObject::connect(&menu, &PopupMenuAddForm::SignalAddCourseware,
                   [&](int code) { codes.push_back(code); });
  // A second listener on the same signal notes whether the menu is still visible at that moment.
  // Six times false means it hides before it emits, so whatever a listener opens does not meet an
  // open menu.
  std::vector<bool> shown_at_emit;
  QObject::connect(&menu, &PopupMenuAddForm::SignalAddCourseware,
                   [&](int) { shown_at_emit.push_back(menu.isVisible()); });
  // The entries stand in the order of their codes, from picture with 0 to white board with 5, so
  // the codes collected must count up.
  for (QPushButton* entry : {menu.PictureButton(), menu.ScreenshotButton(), menu.LibraryButton(),
                             menu.LocalButton(), menu.VideoButton(), menu.WhiteBoardButton()}) {
    // Each pick hides the menu, so it has to be shown again for the next one.
    menu.show();
    entry->click();
    EXPECT_FALSE(menu.isVisible()) << "a picked entry closes the menu";
  }
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(shown_at_emit, std::vector<bool>(6, false)) << "before what the entry opens";

  menu.ShowMenuMode(kAddMenuPicture);
  menu.show();
  // The event is sent directly, so the check does not depend on the desktop giving the menu the
  // focus.
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(&menu, &out);
  EXPECT_FALSE(menu.isVisible());
  // Still the six codes of the clicks: losing the focus counts as no choice.
  EXPECT_EQ(codes.size(), 6u);
}

}  // namespace
