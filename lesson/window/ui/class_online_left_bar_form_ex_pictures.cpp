/*
 * Brings pictures into the lesson and turns them into pages of the picture list. Chosen files and
 * screen captures go to the uploader, and their pages are added only when its results come back as
 * signals on the GUI thread; ResetImageUploads must have bound the uploader for that. Pictures
 * that arrive as names are filtered first and then added directly. A capture minimises the lesson
 * window, waits briefly, takes the picture and restores the window whether it succeeded or was
 * cancelled.
 */
#include "lesson/window/ui/class_online_left_bar_form_ex.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/picture_name.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "lesson/window/ui/upload_progress_window.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kMessageBoxSeconds = 3;
constexpr char16_t kHintTitle[] = u"提示";
constexpr int kRedDotLeft = 80;
constexpr int kRedDotTop = 22;

void AnnounceNewPicture(const std::string& name) {
  const LessonWindowCalls& calls = GetLessonWindowCalls();
  if (calls.send_command) {
    calls.send_command(TEA_UPLOAD_IMG, name.c_str(), nullptr);
  }
}

// Drops names that fail the check without a message and keeps the rest in their order. Duplicates
// are kept too.
std::vector<std::string> AcceptedNames(const std::vector<std::string>& names) {
  std::vector<std::string> accepted;
  for (const std::string& name : names) {
    if (IsAcceptablePictureName(name)) {
      accepted.push_back(name);
    }
  }
  return accepted;
}

// Only the showable pictures of the files go up, as pages from first_page on.
void UploadLessonPictures(std::vector<std::u16string> files, int first_page) {
  // The callback holds only the page number and nothing of the bar, so it may run after the bar
  // has gone. When no file is showable the uploader is not called.
  UploadShowableBoardPictures(std::move(files),
                              [first_page](const std::vector<std::u16string>& pictures, int) {
                                const LessonWindowCalls& calls = GetLessonWindowCalls();
                                if (!pictures.empty() && calls.upload_board_pictures) {
                                  calls.upload_board_pictures(pictures, first_page);
                                }
                              });
}

void SetUploadProgress(double percent) {
  if (GetUploadProgressWindow() == nullptr) {
    ShowUploadProgressWindow();
  }
  // Asked for again after showing, because the window may still be missing; the progress is then
  // dropped.
  if (UploadProgressWindow* window = GetUploadProgressWindow()) {
    window->SetProgress(percent);
  }
}

void CloseUploadProgress() {
  if (UploadProgressWindow* window = GetUploadProgressWindow()) {
    window->close();
  }
}

}  // namespace

void ClassOnlineLeftBarFormEx::ResetImageUploads(int64_t imSessionId) {
  const LessonWindowCalls& calls = GetLessonWindowCalls();
  // Without a binding function no callbacks are set up, and upload results do not reach the bar.
  if (!calls.bind_picture_uploader) {
    return;
  }
  // The uploader calls from its own threads; the bar's guard is checked on the GUI thread.
  LessonWindowCalls::PictureUploadCallbacks callbacks;
  // Each callback only emits a signal of the bar, so the uploader needs to know nothing of pages
  // or message boxes. WeakOnGui drops calls that arrive after the bar is destroyed.
  callbacks.on_finish = WeakOnGui<void(const std::vector<UploadImage>&)>(
      *this,
      [this](const std::vector<UploadImage>& results) { emit SignalUploadImageSuccess(results); });
  callbacks.on_api_fail = WeakOnGui<void(std::u16string)>(
      *this, [this](std::u16string message) { emit SignalUploadImageFail(message); });
  callbacks.on_progress = WeakOnGui<void(double)>(
      *this, [this](double percent) { emit SignalSetImageProgress(percent); });
  callbacks.on_picture_list = WeakOnGui<void(std::vector<std::string>)>(
      *this, [this](std::vector<std::string> names) { emit SignalHeartUpdateImage(names); });
  calls.bind_picture_uploader(imSessionId, std::move(callbacks));
}

void ClassOnlineLeftBarFormEx::UploadPictures(const std::vector<std::u16string>& files) {
  // Counted here: the boards are widgets of the GUI thread.
  const int first_page = boards_->GetBoardCount(kBoardPicture, -1);
  UploadLessonPictures(files, first_page);
}

void ClassOnlineLeftBarFormEx::AddLocalPictures() {
  // Offers at most nine files per choice. The folder is passed by address, so it stays with the
  // bar from one choice to the next. The weak callback covers a bar closed while the choice is
  // open.
  ChooseLocalBoardPictures(
      &picture_folder_, kMaxLocalPictures,
      ToWeakCallback([this](const std::vector<std::u16string>& files) { UploadPictures(files); }));
}

void ClassOnlineLeftBarFormEx::StartScreenCapture() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  if (window == nullptr) {
    return;
  }
  // Set before the window is minimised, so that code reacting to the minimising can already tell a
  // capture from an ordinary minimise.
  SetMinimisedForCapture(true);
  window->MinimiseForCapture();
}

void ClassOnlineLeftBarFormEx::CaptureAfterMinimise() {
  // The 100 ms give the lesson window time to leave the screen, or it could end up in the picture.
  // With the bar as context the timer does not fire into a destroyed bar.
  QTimer::singleShot(kCaptureDelayMs, this, &ClassOnlineLeftBarFormEx::SlotCaptureScreen);
}

void ClassOnlineLeftBarFormEx::SlotCaptureScreen() {
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  if (!ports.start_capture) {
    LOG_LINE(LV_WAR, u"no screen capture: the window comes back");
    // The window is already minimised at this point, so giving up has to go through the cancel
    // path to bring it back.
    SlotCaptureCancel();
    return;
  }
  ports.start_capture(
      ToWeakCallback([this](const QPixmap& picture) { SlotDealScreenCapture(picture); }),
      ToWeakCallback([this] { SlotCaptureCancel(); }));
}

// Ends the minimised state after a cancelled, an impossible and a successful capture alike. The
// flag is cleared before the window returns, so the restoring is not taken for part of a capture.
void ClassOnlineLeftBarFormEx::SlotCaptureCancel() {
  SetMinimisedForCapture(false);
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->RestoreAfterCapture();
  }
}

void ClassOnlineLeftBarFormEx::SlotDealScreenCapture(QPixmap pixmap) {
  // The window comes back before the picture is saved, so a failed save cannot leave it minimised.
  SlotCaptureCancel();
  // Read now and captured by value: with three picture pages the capture is uploaded as page 3,
  // counted from zero.
  const int first_page = boards_->GetBoardCount(kBoardPicture, -1);
  SaveBoardScreenCapture(
      pixmap.toImage(),
      [first_page](const std::u16string& path) { UploadLessonPictures({path}, first_page); },
      [](const std::u16string&) {
        ShowTimedMsgBox(GetLiteralTextW("screenshot_error"), kHintTitle, kMessageBoxSeconds);
      });
}

void ClassOnlineLeftBarFormEx::SlotSetImageProgress(double val) { SetUploadProgress(val); }

// Handles a whole batch in which some pictures may have failed. If the second of three failed, the
// first and third are still announced to the student and become pages, and one message box follows
// at the end for all failures together.
void ClassOnlineLeftBarFormEx::SlotUploadImageSuccess(std::vector<UploadImage> pictures) {
  bool failed = false;
  for (const UploadImage& picture : pictures) {
    // The uploader reports failed pictures too; they have no address to show.
    if (!picture.success || picture.url.empty()) {
      LOG_LINE(LV_WAR, u"picture upload failed, no page added: {0}").Append(picture.filePath);
      failed = true;
      continue;
    }
    AnnounceNewPicture(picture.url);
    // The page index is read from the picture's address and not from its place in the batch, so a
    // failed neighbour does not shift it.
    AddPicturePage(ClassImageManager::ParsePictureIndex(picture.url), picture.url, false);
  }
  ClickLastPicture();
  // Completes a progress window that is already open but, unlike SetUploadProgress, does not open
  // one just to show 100.
  if (UploadProgressWindow* window = GetUploadProgressWindow()) {
    window->SetProgress(100.0);
  }
  if (failed) {
    ShowTimedMsgBox(GetLiteralTextW("pic_upload_error"), kHintTitle, kMessageBoxSeconds);
  }
}

void ClassOnlineLeftBarFormEx::SlotUploadImageFail(std::u16string msg) {
  // The uploader stops at a failed call: no progress follows.
  CloseUploadProgress();
  ShowTimedMsgBox(GetLiteralTextW("pic_upload_error") + msg, kHintTitle, kMessageBoxSeconds);
}

void ClassOnlineLeftBarFormEx::SlotHeartUpdateImage(std::vector<std::string> vec_url) {
  // These names come from the uploader's picture list. They become pages quietly, with no command
  // to the student, no notice and no red dot.
  for (const std::string& name : AcceptedNames(vec_url)) {
    AddPicturePage(ClassImageManager::ParsePictureIndex(name), name, false);
  }
}

void ClassOnlineLeftBarFormEx::AddPicturesByName(const std::vector<std::string>& names) {
  AddAcceptedPictures(AcceptedNames(names));
}

void ClassOnlineLeftBarFormEx::AddAcceptedPictures(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (ClassImageManager::IsRtspPicture(name)) {
      ShowToast(GetLiteralTextW("students_uploaded_pictures_pay_attention"), kToastSeconds);
      // The dot points to the pictures while another kind of page is shown. If a picture page is
      // in view the argument is false and a dot still showing is hidden.
      ShowRedDot(boards_->GetShownBoardInfo().kind != kBoardPicture);
    }
    AddPicturePage(ClassImageManager::ParsePictureIndex(name), name, false);
  }
}

void ClassOnlineLeftBarFormEx::AddStartPagePictures(const std::vector<std::string>& names) {
  const std::vector<std::string> accepted = AcceptedNames(names);
  // The accepted names are announced to the student before the pages are added here. Names that
  // failed the check are neither sent nor shown.
  for (const std::string& name : accepted) {
    AnnounceNewPicture(name);
  }
  AddAcceptedPictures(accepted);
}

void ClassOnlineLeftBarFormEx::AddPhonePictures(const std::vector<std::string>& names) {
  const std::vector<std::string> accepted = AcceptedNames(names);
  for (const std::string& name : accepted) {
    AnnounceNewPicture(name);
  }
  // Taken before the pages are added: with four pictures in the list the first new one gets row 4,
  // which is then selected. Read afterwards, the count would point past the end.
  const int first_new = picture_list_->count();
  AddAcceptedPictures(accepted);
  SelectPicturePage(first_new);
}

void ClassOnlineLeftBarFormEx::CheckStudentPictures() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  const LessonWindowCalls& calls = GetLessonWindowCalls();
  // The window is asked directly because PeerClientVersion takes the student's client as current
  // when there is no window. Here a missing window must stop the check, as must a client below
  // version 6.
  if (window == nullptr || window->GetPeerClientVersion() < kH5PeerVersion ||
      !calls.check_student_pictures) {
    return;
  }
  calls.check_student_pictures();
}

void ClassOnlineLeftBarFormEx::ShowRedDot(bool show) {
  if (!show) {
    red_dot_->hide();
    return;
  }
  // The place is worked out at each showing from where the tab is now. The dot's right edge lands
  // 80 pixels from the tab's left edge: a tab at (10, 40) and a dot 8 wide give (82, 62).
  const QPoint tab = btn_white_->mapTo(this, QPoint(0, 0));
  red_dot_->move(tab.x() + kRedDotLeft - red_dot_->width(), tab.y() + kRedDotTop);
  // Lifts the dot above its sibling widgets, which could otherwise cover it.
  red_dot_->raise();
  red_dot_->show();
}
