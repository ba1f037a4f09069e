/*
 * Helpers for a teacher's board: fitting its size, mapping operations and pen colours to lesson
 * commands, choosing pictures, and saving screen captures. Choosing and clipping use windows,
 * while checking pictures and writing captures are posted to the API task thread. Results come
 * back through callbacks, and the thread depends on the callback: upload and saved run on the task
 * thread, failed on the GUI thread.
 */
#include "lesson/board/ui/teacher_board_tools.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <iterator>
#include <utility>

#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/user_folders.h"
#include "lesson/board/page_picture_file.h"
#include "ui_kit/existing_folder.h"
#include "ui_kit/image_clip_window.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kPickToastSeconds = 3;

// The order is the menu order, since TeacherPenColourOf indexes this table directly.
constexpr TeacherPenColour kTeacherPenColours[] = {
    {"#000000", "black", "000000"},
    {"#ff0000", "red", "ff0000"},
    {"#0097db", "blue", "0097db"},
};

}  // namespace

// Cuts the side that is too long, rounding down: 600x600 becomes 600x450 and 1000x600 becomes
// 800x600. An area with a zero side is returned unchanged.
QSize FitBoardFourThree(QSize area) {
  int w = area.width();
  int h = area.height();
  if (w != 0 && h != 0) {
    if (3 * w < 4 * h) {
      h = 3 * w / 4;
    } else {
      w = 4 * h / 3;
    }
  }
  return QSize(w, h);
}

// An operation type without a case of its own, 1 among them, becomes command 1.
int TeacherStrokeCommand(int op_type) {
  switch (op_type) {
    case 2:
      return 2;
    case 3:
      return 3;
    case 7:
      return 43;
    case 8:
      return 44;
    case 9:
      return 45;
    default:
      return 1;
  }
}

const TeacherPenColour* TeacherPenColourOf(int menu_index) {
  if (menu_index < 1 || menu_index > static_cast<int>(std::size(kTeacherPenColours))) {
    return nullptr;
  }
  // Menu index 1 is the first entry, so 2 gives red. The pointer refers to a constant table and
  // stays valid.
  return &kTeacherPenColours[menu_index - 1];
}

bool IsShowableBoardPicture(const std::u16string& path) {
  QImageReader reader(QString::fromStdU16String(path));
  const QSize size = reader.size();
  // The size is read without decoding the pixels. The product needs 64 bits: 50000 x 50000 is
  // 2,500,000,000, more than a 32-bit int holds.
  return reader.canRead() && size.isValid() &&
         static_cast<int64_t>(size.width()) * size.height() <= PagePictureFile::kMaxPixels;
}

bool PickBoardPictures(QString* folder, QStringList* files) {
  QFileDialog dialog(nullptr, QObject::tr("CLASS_ONLINE_LEFT_BAR_QFILE_DIALOG_WINDOW_TITLE"),
                     ExistingFolder(*folder), QStringLiteral("Images(*.png *.jpg *.jpeg *.bmp)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  *files = dialog.selectedFiles();
  *folder = dialog.directory().absolutePath();
  return true;
}

void ChooseLocalBoardPictures(QString* folder, int max_pictures, const BoardPicturesTaken& take) {
  QStringList files;
  if (!PickBoardPictures(folder, &files)) {
    return;
  }
  // Too many files refuse the whole choice; it is not cut down to the limit.
  if (files.size() > max_pictures) {
    ShowToast(QObject::tr("CLASS_ONLINE_LEFT_BAR_MSG_TOAST").toStdU16String(), kPickToastSeconds);
    return;
  }
  if (files.size() == 1) {
    if (!QFileInfo::exists(files.first())) {
      return;
    }
    const std::u16string clip_folder = GetScreenShotDir();
    QDir().mkpath(QString::fromStdU16String(clip_folder));
    // The callback may run after this function has returned, so it keeps its own copy of take. An
    // empty or missing result file ends the choice without calling take.
    ShowImageClipWindow(
        files.first().toStdU16String(), clip_folder, [take](const std::u16string& clipped) {
          if (!clipped.empty() && QFileInfo::exists(QString::fromStdU16String(clipped))) {
            take({clipped});
          }
        });
    return;
  }
  std::vector<std::u16string> paths;
  for (const QString& file : files) {
    paths.push_back(file.toStdU16String());
  }
  if (!paths.empty()) {
    take(paths);
  }
}

void UploadShowableBoardPictures(std::vector<std::u16string> files, ShowablePicturesUpload upload) {
  PostTask(kThreadApi, [files = std::move(files), upload = std::move(upload)] {
    std::vector<std::u16string> pictures;
    for (const std::u16string& file : files) {
      if (IsShowableBoardPicture(file)) {
        pictures.push_back(file);
      } else {
        LOG_LINE(LV_WAR, u"not a picture, not uploaded: {0}").Append(file);
      }
    }
    // Called even when no picture passed the check, so the receiver can report it: 5 files with 3
    // showable give a skipped count of 2.
    upload(pictures, static_cast<int>(files.size() - pictures.size()));
  });
}

void SaveBoardScreenCapture(const QImage& image, CapturePathDone saved, CapturePathDone failed) {
  const std::u16string folder = GetScreenShotDir();
  const std::u16string path =
      folder + UTF8ToUTF16(FormatString("PC_screen_capture_%lld.png",
                                        static_cast<long long>(GetCurrentTimeMs())));
  // The captured QImage shares its pixel data by reference count, so the task can still write it
  // after the caller's image is gone.
  PostTask(kThreadApi, [image, folder, path, saved = std::move(saved), failed = std::move(failed)] {
    // A null image, a folder that cannot be made and a failed write all lead to the same failure
    // path.
    if (!image.isNull() && QDir().mkpath(QString::fromStdU16String(folder)) &&
        image.save(QString::fromStdU16String(path))) {
      saved(path);
      return;
    }
    LOG_LINE(LV_ERR, u"the screen capture could not be written: {0}").Append(path);
    PostToGui([failed, path] { failed(path); });
  });
}
