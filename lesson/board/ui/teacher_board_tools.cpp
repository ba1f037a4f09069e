#include "lesson/board/ui/teacher_board_tools.h"

#include <QFileDialog>
#include <QImageReader>
#include <cstdint>

#include "lesson/board/page_picture_file.h"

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

bool IsShowableBoardPicture(const std::u16string& path) {
  QImageReader reader(QString::fromStdU16String(path));
  const QSize size = reader.size();
  return reader.canRead() && size.isValid() &&
         static_cast<int64_t>(size.width()) * size.height() <= PagePictureFile::kMaxPixels;
}

bool PickBoardPictures(QString* folder, QStringList* files) {
  QFileDialog dialog(nullptr, QObject::tr("CLASS_ONLINE_LEFT_BAR_QFILE_DIALOG_WINDOW_TITLE"),
                     *folder, QStringLiteral("Images(*.png *.jpg *.jpeg *.bmp)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  *files = dialog.selectedFiles();
  *folder = dialog.directory().absolutePath();
  return true;
}
