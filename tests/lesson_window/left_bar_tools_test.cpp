/*
 * Checks how drawing tools, board events and the digital pen act on the left bar's boards and
 * become commands to the student. Tool bar signals and board callbacks enter the bar, and the
 * fixture records what leaves as "number:arguments;". Each check takes the recorded commands and
 * so empties the record for the next one. The pen tests put a FakePen behind the lesson window's
 * ports and read its call list instead.
 */
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <cstdint>

#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "fake_pen.h"
#include "left_bar_fixture.h"
#include "tests/support/fresh_data_home.h"

namespace {

using Texts = std::vector<std::string>;

TEST_F(LeftBarTest, PenColoursReachTheBoardAndTheStudent) {
  struct Case {
    int type;
    const char* colour;
    const char* command;
  };
  const Case cases[] = {
      {kDrawPenRed, "#ff0000", "4:ff0000;"},
      {kDrawPenBlue, "#0097db", "4:0097db;"},
      {kDrawPenBlack, "#000000", "4:000000;"},
  };
  for (const Case& c : cases) {
    // Switching to the eraser first puts the board in mode 4, so the return to mode 0 must come
    // from the colour. The eraser sends no command, since the check below finds the colour's
    // alone.
    emit bar->ToolBar()->SignalDrawOperateType(kDrawErase);
    EXPECT_EQ(bar->Boards()->GetDrawMode(), 4);
    emit bar->ToolBar()->SignalDrawOperateType(c.type);
    EXPECT_EQ(bar->Boards()->GetPenColor(), QColor(c.colour)) << c.type;
    EXPECT_EQ(bar->Boards()->GetDrawMode(), 0) << c.type;
    EXPECT_EQ(TakeCommands(), Texts{c.command});
  }
  for (int type : {int{kDrawClear}, int{kDrawUndo}, 7, -1}) {
    emit bar->ToolBar()->SignalDrawOperateType(type);
  }
  EXPECT_TRUE(commands.empty()) << "the tool bar itself sends clear and undo";
  emit bar->ToolBar()->SignalDrawOperateType(kDrawRotate);
  const Texts rotated = TakeCommands();
  ASSERT_EQ(rotated.size(), 1u) << "the board reports the rotation";
  // rfind with position 0 tests just the start of the text, so any angle after "38:" passes.
  EXPECT_EQ(rotated[0].rfind("38:", 0), 0u) << rotated[0];
}

TEST_F(LeftBarTest, ClearAndUndoActOnTheTeachersPage) {
  DrawBoard* page = bar->Boards()->GetShownBoardInfo().board;
  ASSERT_NE(page, nullptr);
  std::list<DrawOpInfo> stroke;
  for (int type : {1, 2, 3}) {
    DrawOpInfo op;
    op.type = type;
    op.x = 0.2 * type;
    op.y = 0.2;
    stroke.push_back(op);
  }
  bar->Boards()->ApplyTeacherDrawOps(stroke, true);
  const QImage drawn = page->GetBoardImage();
  bar->ToolBar()->UndoButton()->click();
  // The picture must differ from the one taken with the stroke on it, so the undo reached the page
  // as well as the student.
  EXPECT_NE(page->GetBoardImage(), drawn);
  EXPECT_EQ(TakeCommands(), Texts{"16:;"});
}

TEST_F(LeftBarTest, ThePenMenuIsMadeOnceAndSetsTheColour) {
  bar->show();
  emit bar->ToolBar()->SignalShowPenMenu(300, 100);
  ClassPenMenuForm* menu = bar->PenMenu();
  ASSERT_NE(menu, nullptr);
  // The menu is placed from its own height: at height 100 its x is 300 - 50 - 10 = 240. Its y is
  // 35 below the given 100.
  EXPECT_EQ(menu->pos(), QPoint(300 - menu->height() / 2 - 10, 135));
  emit bar->ToolBar()->SignalShowPenMenu(400, 100);
  EXPECT_EQ(bar->PenMenu(), menu);

  menu->ColorButton(kPenRed)->click();
  EXPECT_EQ(bar->Boards()->GetPenColor(), QColor("#ff0000"));
  EXPECT_EQ(bar->ToolBar()->PenButton()->objectName(), "btn_classroom_red_pen");
  EXPECT_EQ(TakeCommands(), Texts{"4:ff0000;"});
  bar->OnPenColorChosen(0);
  EXPECT_EQ(TakeCommands(), Texts{"4:ff0000;"}) << "0 keeps the menu's colour";
}

TEST_F(LeftBarTest, StrokesBecomeTheirCommands) {
  // Type 5 is sent as command 1, like type 1, and types 7 to 9 become 43 to 45. Coordinates are
  // written with six decimals.
  const std::pair<int, const char*> cases[] = {
      {1, "1"}, {2, "2"}, {3, "3"}, {5, "1"}, {7, "43"}, {8, "44"}, {9, "45"},
  };
  for (const auto& c : cases) {
    DrawOpInfo op;
    op.type = c.first;
    op.x = 0.25;
    op.y = 0.5;
    bar->OnBoardDrawOp(op);
    EXPECT_EQ(TakeCommands(), Texts{std::string(c.second) + ":0.250000,0.500000;"}) << c.first;
  }
}

TEST_F(LeftBarTest, BoardEventsBecomeTheirCommands) {
  std::string address = "https://courseware.example.com:8443/h5/deck/index.html";
  int one = 1, page = 3, step = 2, angle = 90;
  int64_t position = 1500;
  struct Case {
    CallbackCommandType type;
    // The type decides what the pointers mean: text, an int, or a 64-bit position. For RawCommand
    // the first pointer is not an address but holds the command number itself.
    void* a;
    void* b;
    std::string command;
  };
  const Case cases[] = {
      {H5PPTLoading, address.data(), nullptr, "47:" + address + ";"},
      {H5PPTShown, &one, nullptr, "46:1;"},
      {H5PPTStepChanged, &page, &step, "48:3,2;"},
      {PPTPageChanged, &page, nullptr, "14:3;"},
      {VideoPlaying, &position, &page, "50:1500,3;"},
      {VideoStopped, &position, nullptr, "51:1500;"},
      {ImageRotated, &angle, nullptr, "38:90;"},
      {RawCommand, reinterpret_cast<void*>(intptr_t{36}), nullptr, "36:;"},
      {RawCommand, reinterpret_cast<void*>(intptr_t{11}), &page, "11:3;"},
      {static_cast<CallbackCommandType>(9), reinterpret_cast<void*>(intptr_t{18}), nullptr,
       "18:;"},
  };
  for (const Case& c : cases) {
    bar->OnBoardCommand(c.type, c.a, c.b);
    EXPECT_EQ(TakeCommands(), Texts{c.command}) << c.type;
  }
  // Numbers outside the known commands must be dropped without sending anything.
  for (intptr_t outside : {0, 57, -1, 1000}) {
    bar->OnBoardCommand(RawCommand, reinterpret_cast<void*>(outside), nullptr);
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(LeftBarTest, AVideoEventToAnOldStudentWarnsAndStillGoes) {
  // Version 5 is too old for video, so the teacher is warned, but the command is still sent.
  OpenWindow(42)->peer_version = 5;
  int64_t position = 0;
  int page = 1;
  ClearToast();
  bar->OnBoardCommand(VideoPlaying, &position, &page);
  EXPECT_EQ(Toast(), QObject::tr("CLASS_ONLINE_WINDOW_MSG_TOAST_3"));
  EXPECT_EQ(TakeCommands(), Texts{"50:0,1;"});
}

TEST_F(LeftBarTest, WithoutAPenManagerTheBindFails) {
  bar->SetDigitalPenConnected(true);
  EXPECT_FALSE(bar->BindDigitalPen(5, true));
  // The flag was set to true above, so the failed bind must have cleared it.
  EXPECT_FALSE(bar->DigitalPenConnected());
  // With no pen manager these calls have nothing to reach and must simply return.
  bar->HandlePenEvent(true);
  bar->SetPenFocus(true);
}

TEST_F(LeftBarTest, ThePenConnectsOnlyWhenAskedOrAlreadyConnected) {
  FakePen pen;
  GetLessonWindowPorts().pen_manager = [&pen] { return &pen; };
  EXPECT_FALSE(bar->BindDigitalPen(5, false));
  // The target is set even when no connection is asked for; connecting is a separate step.
  EXPECT_EQ(pen.calls, (Texts{"target 5 board"}));

  EXPECT_TRUE(bar->BindDigitalPen(5, true));
  OpenWindow(42);
  pen.calls.clear();
  bar->SelectTab(ClassOnlineLeftBarFormEx::kTabPicture);
  // Once connected, a tab change connects the pen again to the page now shown, index 0.
  EXPECT_EQ(pen.calls, (Texts{"connect 0 board"}));

  // Makes the fake refuse connections, so the bind fails although the pen was connected before.
  pen.connects = 0;
  EXPECT_FALSE(bar->BindDigitalPen(5, false));
  pen.calls.clear();
  bar->HandlePenEvent(true);
  bar->SetPenFocus(false);
  // Pen events and focus changes still reach the pen manager after the failed bind.
  EXPECT_EQ(pen.calls, (Texts{"event on", "blur"}));
}

}  // namespace
