#include "lesson/window/ui/class_online_left_bar_form_ex.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/picture_name.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "lesson/window/ui/upload_progress_window.h"
#include "ui_kit/image_clip_window.h"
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

std::vector<std::string> AcceptedNames(const std::vector<std::string>& names) {
  std::vector<std::string> accepted;
  for (const std::string& name : names) {
    if (IsAcceptablePictureName(name)) {
      accepted.push_back(name);
    }
  }
  return accepted;
}

// Runs on the API task thread: the files are read there, never on the GUI thread.
void UploadShowablePictures(const std::vector<std::u16string>& files, int first_page) {
  std::vector<std::u16string> pictures;
  for (const std::u16string& file : files) {
    if (IsShowableBoardPicture(file)) {
      pictures.push_back(file);
    } else {
      LOG_LINE(LV_WAR, u"not a picture, not uploaded: {0}").Append(file);
    }
  }
  const LessonWindowCalls& calls = GetLessonWindowCalls();
  if (!pictures.empty() && calls.upload_board_pictures) {
    calls.upload_board_pictures(pictures, first_page);
  }
}

void SetUploadProgress(double percent) {
  if (GetUploadProgressWindow() == nullptr) {
    ShowUploadProgressWindow();
  }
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
  if (!calls.bind_picture_uploader) {
    return;
  }
  // The uploader calls from its own threads; the bar's guard is checked on the GUI thread.
  LessonWindowCalls::PictureUploadCallbacks callbacks;
  callbacks.on_finish = QueuedOnGui(std::function<void(const std::vector<UploadImage>&)>(
      ToWeakCallback([this](const std::vector<UploadImage>& results) {
        emit SignalUploadImageSuccess(results);
      })));
  callbacks.on_api_fail = QueuedOnGui(std::function<void(std::u16string)>(
      ToWeakCallback([this](std::u16string message) { emit SignalUploadImageFail(message); })));
  callbacks.on_progress = QueuedOnGui(std::function<void(double)>(
      ToWeakCallback([this](double percent) { emit SignalSetImageProgress(percent); })));
  callbacks.on_picture_list =
      QueuedOnGui(std::function<void(std::vector<std::string>)>(ToWeakCallback(
          [this](std::vector<std::string> names) { emit SignalHeartUpdateImage(names); })));
  calls.bind_picture_uploader(imSessionId, std::move(callbacks));
}

void ClassOnlineLeftBarFormEx::UploadPictures(const std::vector<std::u16string>& files) {
  // Counted here: the boards are widgets of the GUI thread.
  const int first_page = boards_->GetBoardCount(kBoardPicture, -1);
  PostTask(kThreadApi,
           ToWeakCallback([files, first_page] { UploadShowablePictures(files, first_page); }));
}

void ClassOnlineLeftBarFormEx::UploadClippedPicture(const std::u16string& file) {
  if (!file.empty()) {
    UploadPictures({file});
  }
}

void ClassOnlineLeftBarFormEx::AddLocalPictures() {
  QStringList files;
  if (!PickBoardPictures(&picture_folder_, &files)) {
    return;
  }
  if (files.size() > kMaxLocalPictures) {
    ShowToast(QObject::tr("CLASS_ONLINE_LEFT_BAR_MSG_TOAST").toStdU16String(), kToastSeconds);
    return;
  }
  if (files.size() == 1) {
    if (!QFileInfo::exists(files.first())) {
      return;
    }
    const std::u16string folder = GetScreenShotDir();
    QDir().mkpath(QString::fromStdU16String(folder));
    ShowImageClipWindow(
        files.first().toStdU16String(), folder,
        ToWeakCallback([this](const std::u16string& clipped) { UploadClippedPicture(clipped); }));
    return;
  }
  std::vector<std::u16string> paths;
  for (const QString& file : files) {
    paths.push_back(file.toStdU16String());
  }
  if (!paths.empty()) {
    UploadPictures(paths);
  }
}

void ClassOnlineLeftBarFormEx::StartScreenCapture() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  if (window == nullptr) {
    return;
  }
  SetMinimisedForCapture(true);
  window->MinimiseForCapture();
}

void ClassOnlineLeftBarFormEx::CaptureAfterMinimise() {
  QTimer::singleShot(kCaptureDelayMs, this, &ClassOnlineLeftBarFormEx::SlotCaptureScreen);
}

void ClassOnlineLeftBarFormEx::SlotCaptureScreen() {
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  if (!ports.start_capture) {
    LOG_LINE(LV_WAR, u"no screen capture: the window comes back");
    SlotCaptureCancel();
    return;
  }
  ports.start_capture(
      ToWeakCallback([this](const QPixmap& picture) { SlotDealScreenCapture(picture); }),
      ToWeakCallback([this] { SlotCaptureCancel(); }));
}

void ClassOnlineLeftBarFormEx::SlotCaptureCancel() {
  SetMinimisedForCapture(false);
  if (ClassOnlineWindowInterface* window = GetClassOnlineWindow()) {
    window->RestoreAfterCapture();
  }
}

void ClassOnlineLeftBarFormEx::SlotDealScreenCapture(QPixmap pixmap) {
  SlotCaptureCancel();
  const std::u16string folder = GetScreenShotDir();
  const std::u16string path =
      folder + UTF8ToUTF16(FormatString("PC_screen_capture_%lld.png",
                                        static_cast<long long>(GetCurrentTimeMs())));
  const QImage image = pixmap.toImage();
  const int first_page = boards_->GetBoardCount(kBoardPicture, -1);
  // Written on the API task thread; only a picture on disk is uploaded.
  PostTask(kThreadApi, ToWeakCallback([image, folder, path, first_page] {
             const QString file = QString::fromStdU16String(path);
             if (!image.isNull() && QDir().mkpath(QString::fromStdU16String(folder)) &&
                 image.save(file)) {
               UploadShowablePictures({path}, first_page);
               return;
             }
             PostToGui([path] {
               ShowTimedMsgBox(GetLiteralTextW("screenshot_error"), kHintTitle, kMessageBoxSeconds);
               LOG_LINE(LV_ERR,
                        u"ClassOnlineLeftBarFormEx::SlotDealScreenCapture capture save image "
                        u"failed. image path:{0}")
                   .Append(path);
             });
           }));
}

void ClassOnlineLeftBarFormEx::SlotSetImageProgress(double val) { SetUploadProgress(val); }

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
    AddPicturePage(ClassImageManager::ParsePictureIndex(picture.url), picture.url, false);
  }
  ClickLastPicture();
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
      ShowRedDot(boards_->GetShownBoardInfo().kind != kBoardPicture);
    }
    AddPicturePage(ClassImageManager::ParsePictureIndex(name), name, false);
  }
}

void ClassOnlineLeftBarFormEx::AddStartPagePictures(const std::vector<std::string>& names) {
  const std::vector<std::string> accepted = AcceptedNames(names);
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
  const int first_new = picture_list_->count();
  AddAcceptedPictures(accepted);
  SelectPicturePage(first_new);
}

void ClassOnlineLeftBarFormEx::CheckStudentPictures() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  const LessonWindowCalls& calls = GetLessonWindowCalls();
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
  const QPoint tab = btn_white_->mapTo(this, QPoint(0, 0));
  red_dot_->move(tab.x() + kRedDotLeft - red_dot_->width(), tab.y() + kRedDotTop);
  red_dot_->raise();
  red_dot_->show();
}
