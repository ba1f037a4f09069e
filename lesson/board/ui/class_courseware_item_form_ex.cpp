/*
 * Builds one row of a page list: a page number beside a framed picture, with two small labels laid
 * over the picture for play state and video length. Pictures arrive either as a ready image,
 * scaled on the spot, or as a file path, loaded once through a helper. Both ways set the page
 * number first, so it shows even when no picture follows.
 */
#include "lesson/board/ui/class_courseware_item_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "ui_kit/picture_file_label.h"

ClassCoursewareItemFormEx::ClassCoursewareItemFormEx(QWidget* parent) : QWidget(parent) {
  setObjectName("ClassCoursewareItemForm");
  // The parts add up exactly: 20 + 5 + 98 = 123 wide and 5 + 75 + 5 = 85 high.
  setFixedSize(123, 85);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 5, 0, 5);
  row->setSpacing(5);
  lb_page_ = new QLabel(this);
  lb_page_->setObjectName("lb_classroom_text_4");
  lb_page_->setFixedWidth(20);
  lb_page_->setAlignment(Qt::AlignCenter);
  row->addWidget(lb_page_);
  frame_ = new QFrame(this);
  frame_->setObjectName("fr_class_courseware_item_bk");
  frame_->setFixedSize(98, 75);
  auto* frame_layout = new QHBoxLayout(frame_);
  // Margins of 3 leave 98 - 6 = 92 by 75 - 6 = 69, the thumbnail size.
  frame_layout->setContentsMargins(3, 3, 3, 3);
  lb_thumbnail_ = new QLabel(frame_);
  lb_thumbnail_->setObjectName("lb_bk_5");
  lb_thumbnail_->setFixedSize(kThumbWidth, kThumbHeight);
  frame_layout->addWidget(lb_thumbnail_);
  row->addWidget(frame_);

  // This label and the time label belong to the frame but to no layout, so their fixed geometry
  // holds and they lie over the thumbnail.
  lb_state_ = new QLabel(frame_);
  lb_state_->setObjectName("lb_class_courseware_item_state");
  lb_state_->setGeometry(4, 50, 40, 18);
  lb_state_->setAlignment(Qt::AlignCenter);
  lb_state_->hide();
  lb_time_ = new QLabel("00:00:00", frame_);
  lb_time_->setObjectName("lb_class_courseware_item_state");
  lb_time_->setGeometry(34, 50, 60, 18);
  lb_time_->setAlignment(Qt::AlignCenter);
  lb_time_->hide();
}

void ClassCoursewareItemFormEx::SetPage(int page_index) {
  page_index_ = page_index;
  // Indexes count from 0 and the label from 1, so index 0 shows 1.
  lb_page_->setText(QString::number(page_index + 1));
}

void ClassCoursewareItemFormEx::ShowScaled(QImage& image) {
  image = image.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  lb_thumbnail_->setPixmap(QPixmap::fromImage(image));
}

void ClassCoursewareItemFormEx::SetThumbnail(int page_index, QImage& image) {
  SetPage(page_index);
  if (!image.isNull()) {
    ShowScaled(image);
  }
}

void ClassCoursewareItemFormEx::SetThumbnailFromFile(int page_index, const std::u16string& path) {
  if (thumbnail_set_) {
    return;
  }
  // Set before loading starts, so a second call is ignored even while the first picture is still
  // on its way.
  thumbnail_set_ = true;
  SetPage(page_index);
  // A deck's pages come in together: their pictures are read and scaled aside.
  ShowPictureFileInLabel(*this, lb_thumbnail_, QString::fromStdU16String(path),
                         [](const QImage& picture) {
                           return picture.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
                         });
}

void ClassCoursewareItemFormEx::SetPlayState(bool playing) {
  lb_state_->setText(playing ? "放映中" : "未放映");
}

void ClassCoursewareItemFormEx::SetPlayStateVisible(bool visible) {
  lb_state_->setVisible(visible);
}

void ClassCoursewareItemFormEx::SetVideoTotalTime(const std::u16string& text) {
  lb_time_->setText(QString::fromStdU16String(text));
  lb_time_->show();
}
