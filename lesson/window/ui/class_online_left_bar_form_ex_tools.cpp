// The left bar's drawing tools, the teacher's strokes and board events as
// lesson commands, the student's strokes and the digital pen.
#include <cstdint>

#include "foundation/class_online_log_line.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"

namespace {

// The command for a pen choice; its argument is the colour's command text, not the draw type.
constexpr int kCommandPenColour = 4;
// Both ends are inclusive. Starting at 1 leaves 0 free for EventCommand to mean that an event has
// no fixed command.
constexpr int kFirstCommand = 1;
constexpr int kLastCommand = 56;

// The command of a board event with two arguments taken as the board gives them.
int EventCommand(CallbackCommandType type) {
  switch (type) {
    case H5PPTLoading:
      return 47;
    case H5PPTShown:
      return 46;
    case H5PPTStepChanged:
      return 48;
    case PPTPageChanged:
      return 14;
    case VideoPlaying:
      return 50;
    case VideoStopped:
      return 51;
    case ImageRotated:
      return 38;
    default:
      return 0;
  }
}

}  // namespace

// Applies a tool to the teacher's own board. Only a pen choice sends a command from here: clear
// and undo touch just the local page, because the tool bar's SlotDrawClean and SlotDrawUndo send
// theirs before emitting the draw type.
void ClassOnlineLeftBarFormEx::SlotDrawOperateType(int type) {
  switch (type) {
    case kDrawPenBlack:
    case kDrawPenRed:
    case kDrawPenBlue: {
      // The pen menu's index is the draw type + 1.
      const TeacherPenColour& colour = *TeacherPenColourOf(type + 1);
      boards_->LeaveEraseMode();
      boards_->SetPen(colour.board_text, colour.name);
      SendCommand(kCommandPenColour, colour.command_text);
      break;
    }
    case kDrawClear:
      boards_->ClearLocalPage();
      break;
    case kDrawUndo:
      boards_->UndoLocalPage();
      break;
    case kDrawErase:
      boards_->EnterEraseMode();
      break;
    case kDrawRotate:
      boards_->RotateLocalPage();
      break;
    default:
      break;
  }
}

void ClassOnlineLeftBarFormEx::SlotShowPenMenu(int x, int y) {
  // Made on first use and then reused; as a child of this form it is deleted with it.
  if (pen_menu_ == nullptr) {
    pen_menu_ = new ClassPenMenuForm(this);
    pen_menu_->SetColorCallback(ToWeakCallback([this](int index) { OnPenColorChosen(index); }));
  }
  pen_menu_->move(x - pen_menu_->height() / 2 - 10, y + 35);
  pen_menu_->show();
}

// Index 0 stands for no new choice and falls back to the menu's current colour, or to black before
// a menu exists. Index 2 becomes draw type 1 for the board, while the tool bar takes the 2 itself.
void ClassOnlineLeftBarFormEx::OnPenColorChosen(int index) {
  if (index == 0) {
    index = pen_menu_ ? pen_menu_->GetPenColor() : kPenBlack;
  }
  SlotDrawOperateType(index - 1);
  tool_bar_->SetPenColorIndex(index);
}

void ClassOnlineLeftBarFormEx::OnBoardDrawOp(const DrawOpInfo& op) {
  // The coordinates go by address, so the pointers hold only as long as the caller's op does.
  SendCommand(TeacherStrokeCommand(op.type), &op.x, &op.y);
}

void ClassOnlineLeftBarFormEx::OnBoardCommand(CallbackCommandType type, void* a, void* b) {
  if (const int command = EventCommand(type)) {
    // The toast only informs the teacher; the command still goes out below.
    if (type == VideoPlaying && PeerClientVersion() < kH5PeerVersion) {
      Toast(QObject::tr("CLASS_ONLINE_WINDOW_MSG_TOAST_3"));
    }
    SendCommand(command, a, b);
    return;
  }
  // Any other event names its command by the first pointer's value and
  // carries its argument in the second.
  const intptr_t raw = reinterpret_cast<intptr_t>(a);
  // The pointer is a number here and is never dereferenced. Checking it at full width, before the
  // cast to int, keeps a large value from being cut down into the range; 57 is logged and dropped.
  if (raw < kFirstCommand || raw > kLastCommand) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"board event {0} dropped: no command {1}")
        .AppendInt64(type)
        .AppendInt64(raw);
    return;
  }
  SendCommand(static_cast<int>(raw), b);
}

void ClassOnlineLeftBarFormEx::ApplyStudentDrawing(std::list<DrawOpInfo> ops) {
  boards_->ApplyStudentDrawOps(ops, true);
}

// Null both when no pen manager is installed and when it has no device, so each caller tests the
// result.
LessonPenDevice* ClassOnlineLeftBarFormEx::PenDevice() {
  const auto& pen_manager = GetLessonWindowPorts().pen_manager;
  return pen_manager ? pen_manager() : nullptr;
}

bool ClassOnlineLeftBarFormEx::BindDigitalPen(quintptr windowId, bool reconnect) {
  QWidget* target = boards_->GetShownBoardInfo().board;
  LessonPenDevice* pen = PenDevice();
  if (pen == nullptr) {
    pen_connected_ = false;
    return false;
  }
  // A live connection is made again for the new window and board. Otherwise only the target
  // changes and the result is false, since this branch runs only while pen_connected_ is false.
  if (reconnect || pen_connected_) {
    pen_connected_ = pen->Connect2Pen(windowId, target) != 0;
  } else {
    pen->SetTarget(windowId, target);
  }
  return pen_connected_;
}

void ClassOnlineLeftBarFormEx::HandlePenEvent(bool drawingOn) {
  if (LessonPenDevice* pen = PenDevice()) {
    pen->HandlerEvent(drawingOn);
  }
}

void ClassOnlineLeftBarFormEx::SetPenFocus(bool on) {
  if (LessonPenDevice* pen = PenDevice()) {
    pen->SetFocus(on);
  }
}

// Setting true makes the next BindDigitalPen connect even without its reconnect argument.
void ClassOnlineLeftBarFormEx::SetDigitalPenConnected(bool flag) { pen_connected_ = flag; }
