/*
 * Fills a fixed-size tile with a note's name at once and with its picture later. SetErrorItem
 * starts the fetch, whose callback emits SignalSetImg; the slot behind that records the local path
 * and draws the scaled picture. A press opens the viewer once item_.localPath is filled and does
 * nothing before.
 */
#include "my_student/ui/error_book_image_item.h"

#include <QLabel>
#include <QVBoxLayout>

#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "my_student/student_picture_fetch.h"
#include "ui_kit/image_view_launcher.h"
#include "ui_kit/picture_file_label.h"

ErrorBookImageItem::ErrorBookImageItem(QWidget* parent) : QWidget(parent) {
  qRegisterMetaType<std::string>("std::string");
  setObjectName("ErrorBookImageItemUi");
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->setContentsMargins(0, 0, layout->contentsMargins().right(), 0);
  lb_img_ = new QLabel(this);
  lb_img_->setObjectName("lb_my_student_error_item");
  lb_img_->setFixedSize(197, 116);
  lb_title_ = new QLabel(this);
  lb_title_->setObjectName("lb_text_103");
  lb_title_->setTextFormat(Qt::PlainText);
  layout->addWidget(lb_img_);
  layout->addWidget(lb_title_);
  setFixedSize(197, 138);
  lb_icon_new_ = new QLabel(this);
  lb_icon_new_->setObjectName("lb_icon_new");
  // 173 + 24 = 197, so the mark sits flush in the top right corner. It is in no layout and is
  // created after the picture, which keeps it on top.
  lb_icon_new_->setGeometry(173, 0, 24, 24);
  lb_icon_new_->hide();
  connect(this, &ErrorBookImageItem::SignalSetImg, this, &ErrorBookImageItem::SlotSetImg);
}

void ErrorBookImageItem::SetErrorItem(ErrorSubjectItem item) {
  item_ = std::move(item);
  lb_title_->setText(ElideTextToWidth(item_.name, 0, 13, 162, false));
  if (picture_folder.empty()) {
    picture_folder = GetFilesDir();
  }
  FetchStudentPicture(item_.url, UTF16ToUTF8(picture_folder),
                      WeakOnGui<StudentPictureDone>(
                          *this, [this](const std::string& path) { emit SignalSetImg(path); }));
}

void ErrorBookImageItem::SetNewMarkVisible(bool visible) { lb_icon_new_->setVisible(visible); }

void ErrorBookImageItem::SlotSetImg(std::string path) {
  if (path.empty()) {
    return;
  }
  // Swapping bytes works on UTF-8, since no byte of a multi-byte character equals a backslash.
  std::replace(path.begin(), path.end(), '\\', '/');
  item_.localPath = path;
  // The picture becomes 195 by 114 in the 197 by 116 label, stretched to fit since the aspect
  // ratio is ignored.
  const QSize size(lb_img_->width() - 2, lb_img_->height() - 2);
  ShowPictureFileInLabel(
      *this, lb_img_, QString::fromStdString(path), [size](const QImage& picture) {
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      });
}

void ErrorBookImageItem::mousePressEvent(QMouseEvent* /*event*/) {
  if (!item_.localPath.empty()) {
    ImageViewLauncher::GetInstance().ShowImage(UTF8ToUTF16(item_.localPath));
  }
}
