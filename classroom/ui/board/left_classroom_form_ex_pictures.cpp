// The board panel's pictures, screenshots, uploads, pens, strokes and the
// digital pen.
#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/media_volume_form_ex.h"
#include "classroom/classroom_volume.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/board/ui/base_courseware.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_setting_menu_form.h"
#include "lesson/window/ui/upload_progress_window.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kBoardMessageSeconds = 3;

// By the pen menu's index - 1.
constexpr const char* kPenButtonNames[] = {
    "btn_classroom_black_pen",
    "btn_classroom_red_pen",
    "btn_classroom_blue_pen",
};

}  // namespace

int LeftClassroomFormEx::DrawCommandOf(int kind) { return TeacherStrokeCommand(kind); }

void LeftClassroomFormEx::SendDrawCommand(const DrawOpInfo& op) {
  SendCommand(DrawCommandOf(op.type), &op.x, &op.y);
}

// The menu is made on the first click and reused afterwards, so it keeps the colour chosen last.
void LeftClassroomFormEx::SlotShowPenGroup() {
  if (pen_menu_ == nullptr) {
    pen_menu_ = new ClassPenMenuForm(this);
    pen_menu_->SetColorCallback(ToWeakCallback([this](int index) { OnPenColorChosen(index); }));
  }
  const QPoint at = btn_pen_->mapToGlobal(QPoint(0, 0));
  // The button is 30 pixels high, so an offset of 35 leaves a gap of 5: a button at y 100 gets its
  // menu at y 135.
  pen_menu_->move(at.x() - pen_menu_->height() / 2 - 10, at.y() + 35);
  pen_menu_->show();
}

// Leaves the eraser and makes a colour current on the boards, in the command sent out and on the
// pen button. Index 0 means the colour in use: the menu's if it was ever opened, otherwise 1.
void LeftClassroomFormEx::OnPenColorChosen(int index) {
  {
    // The box's own handler would bring the pen back a second time.
    const QSignalBlocker blocker(check_erase_);
    check_erase_->setChecked(false);
  }
  if (index == 0) {
    index = pen_menu_ != nullptr ? pen_menu_->GetPenColor() : 1;
  }
  // An index without a colour ends here, before the boards, the command or the button change.
  const TeacherPenColour* colour = TeacherPenColourOf(index);
  if (colour == nullptr) {
    return;
  }
  boards_->LeaveEraseMode();
  boards_->SetPen(colour->board_text, colour->name);
  SendCommand(4, colour->command_text);
  // The names are counted from 0 and the colours from 1, so index 3 takes the last entry.
  // TeacherPenColourOf must accept nothing outside 1 to 3, or this reads past the array.
  btn_pen_->setObjectName(kPenButtonNames[index - 1]);
  // A new object name alone does not change the look; the style has to be taken off and put on
  // again to match the new rule.
  btn_pen_->style()->unpolish(btn_pen_);
  btn_pen_->style()->polish(btn_pen_);
}

// Unchecking the box returns to the colour used before, through index 0.
void LeftClassroomFormEx::SlotPickErase(int state) {
  if (state == Qt::Checked) {
    boards_->EnterEraseMode();
  } else if (state == Qt::Unchecked) {
    OnPenColorChosen(0);
  }
}

// Clears the local page first and then sends the matching command; undo below works the same way
// with command 16.
void LeftClassroomFormEx::SlotDrawClean() {
  boards_->ClearLocalPage();
  SendCommand(18);
}

void LeftClassroomFormEx::SlotDrawUndo() {
  boards_->UndoLocalPage();
  SendCommand(16);
}

void LeftClassroomFormEx::ChoosePictures() {
  ChooseLocalBoardPictures(&picture_folder_, kMaxPictures,
                           ToWeakCallback([this](const std::vector<std::u16string>& paths) {
                             AddTeachPictureTasks(paths);
                           }));
}

// Chosen files and screenshots both come through here. An empty list returns before the progress
// window is asked for, so cancelling the choice shows nothing.
void LeftClassroomFormEx::AddTeachPictureTasks(const std::vector<std::u16string>& paths) {
  if (paths.empty()) {
    return;
  }
  emit SignalShowImageProgress();
  const std::string id = ports_.installation_id();
  // The callback holds a weak pointer and a copy of the id instead of the panel, so it can run
  // after the panel is gone; a released uploader then drops the batch.
  std::weak_ptr<BoardPictureUpload> uploader = uploader_;
  UploadShowableBoardPictures(
      paths, [id, uploader](const std::vector<std::u16string>& pictures, int skipped) {
        std::shared_ptr<BoardPictureUpload> upload = uploader.lock();
        if (upload == nullptr) {
          return;
        }
        if (pictures.empty()) {
          // Nothing to upload: the batch ends at once and says so.
          upload->Finish(skipped);
          return;
        }
        upload->Start(pictures, id, skipped);
      });
}

void LeftClassroomFormEx::SlotShowImageProgress() {
  // A window that is already up is kept, so a second batch does not open another.
  if (GetUploadProgressWindow() == nullptr) {
    ShowUploadProgressWindow();
  }
}

void LeftClassroomFormEx::SlotSetImageProgress(double val) {
  if (UploadProgressWindow* window = GetUploadProgressWindow()) {
    window->SetProgress(val);
  }
}

// Each uploaded picture is sent as command 6 and then added to the panel's own picture boards.
// With no results nothing is sent, but the bar is still filled; failures share one message,
// however many there are.
void LeftClassroomFormEx::SlotUploadImageSuccess(std::vector<UploadImage> results, int failed) {
  for (const UploadImage& result : results) {
    SendCommand(6, result.url.c_str());
    AddPictureBoard(BoardPictureUpload::PageOfAddress(result.url), result.url);
  }
  if (UploadProgressWindow* window = GetUploadProgressWindow()) {
    window->SetProgress(100.0);
  }
  if (failed > 0) {
    ShowTimedMsgBox(GetLiteralTextW("pic_upload_error"),
                    QObject::tr("COMMON_HINT").toStdU16String(), kBoardMessageSeconds);
  }
}

// The pending flag is set before the window is minimised, so code that reacts to the minimising
// already finds it.
void LeftClassroomFormEx::StartScreenshot() {
  QWidget* window = Window();
  if (window == nullptr) {
    return;
  }
  SetCapturePending(true);
  window->showMinimized();
}

void LeftClassroomFormEx::ScheduleCaptureScreen() { capture_delay_->Start(kCaptureDelayMs); }

// Every way out leads to SlotDealScreenCapture or SlotCaptureCancel, and both clear the pending
// flag and restore the window. Without a capture function it counts as cancelled, or the window
// would stay minimised.
void LeftClassroomFormEx::SlotCaptureScreen() {
  const auto& start_capture = GetLessonWindowPorts().start_capture;
  if (!start_capture) {
    LOG_LINE(LV_WAR, u"no screen capture: the window comes back");
    SlotCaptureCancel();
    return;
  }
  start_capture(ToWeakCallback([this](const QPixmap& image) { SlotDealScreenCapture(image); }),
                ToWeakCallback([this] { SlotCaptureCancel(); }));
}

void LeftClassroomFormEx::RestoreWindow() {
  if (QWidget* window = Window()) {
    window->showNormal();
    window->raise();
    window->activateWindow();
  }
}

void LeftClassroomFormEx::SlotCaptureCancel() {
  SetCapturePending(false);
  RestoreWindow();
}

void LeftClassroomFormEx::SlotDealScreenCapture(QPixmap image) {
  SetCapturePending(false);
  RestoreWindow();
  // The window is back before saving starts. The pixmap becomes a QImage, which unlike a QPixmap
  // may be used off the GUI thread. The saved path then goes the way of chosen pictures, as a list
  // of one.
  SaveBoardScreenCapture(
      image.toImage(),
      WeakOnGui<CapturePathDone>(
          *this, [this](const std::u16string& path) { AddTeachPictureTasks({path}); }),
      [](const std::u16string&) { ShowToast(GetLiteralTextW("screenshot_error"), kToastSeconds); });
}

void LeftClassroomFormEx::SlotShowSetting() {
  if (setting_menu_ == nullptr) {
    // The volumes are read once, when the menu is first made. Its callback reports action 1 for
    // the speaker, 2 for the microphone and 3 for the device check, which needs its port to be
    // set.
    setting_menu_ = new ClassSettingMenuForm(ClassroomVolume::GetSpeakerVolume(),
                                             ClassroomVolume::GetMicVolume(), this);
    setting_menu_->SetMenuCallback(ToWeakCallback([this](int action, int value) {
      if (action == 1) {
        ClassroomVolume::SetSpeakerVolume(value);
      } else if (action == 2) {
        ClassroomVolume::SetMicVolume(value);
      } else if (action == 3 && ports_.open_device_check) {
        ports_.open_device_check();
      }
    }));
  }
  const QPoint at = btn_detect_->mapToGlobal(QPoint(0, 0));
  setting_menu_->move(at.x() + 20 - setting_menu_->height() / 2, at.y() + 35);
  setting_menu_->show();
}

void LeftClassroomFormEx::SlotSetVolume() { volume_pop_->show(); }

// Points the pen at the current local board. With force, or when already connected, it connects
// again and keeps the result; otherwise it only sets the target, so an unforced call does not
// start a connection.
void LeftClassroomFormEx::ConnectDigitalPen(quintptr window, bool force) {
  LessonPenDevice* pen = ports_.pen();
  if (pen == nullptr) {
    return;
  }
  QWidget* board = boards_->GetLocalBoardInfo().board;
  if (force || pen_connected_) {
    pen_connected_ = pen->Connect2Pen(window, board) != 0;
  } else {
    pen->SetTarget(window, board);
  }
}

void LeftClassroomFormEx::HandlePenMessage(bool class_started) {
  if (LessonPenDevice* pen = ports_.pen()) {
    pen->HandlerEvent(class_started);
  }
}

void LeftClassroomFormEx::SetPenFocus(bool active) {
  if (LessonPenDevice* pen = ports_.pen()) {
    pen->SetFocus(active);
  }
}

void LeftClassroomFormEx::SetPenConnected(bool connected) { pen_connected_ = connected; }
