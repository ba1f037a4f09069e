/*
 * Builds one preview tile and wires its click. The constructor creates the widgets through
 * BuildForm, fixes their sizes, writes the number and then asks ShowPictureFileInLabel to fill the
 * picture label from the page path. A mouse press hands the same path to the stored callback.
 */
#include "courseware/ui/pre_item_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui_kit/picture_file_label.h"
#include "ui_kit/style_refresh.h"

PreItemFormEx::PreItemFormEx(const std::u16string& path, int number, ClickCallback callback,
                             QWidget* parent)
    : QWidget(parent), number_(number), path_(path), callback_(std::move(callback)) {
  // Must come first: the lines below dereference labels that BuildForm creates.
  BuildForm();
  setFixedSize(kWidth, kHeight);
  widget_->setFixedSize(164, 126);
  lb_pic_->setFixedSize(153, 115);
  lb_no_->setText(QString::number(number_));
  // Read on the helper thread; a page that cannot be read leaves the label empty.
  const QSize size = lb_pic_->size();
  // The size is captured by value, so the scaling step does not touch the label. KeepAspectRatio
  // fits the page inside 153 x 115 without distortion.
  ShowPictureFileInLabel(*this, lb_pic_, QString::fromStdU16String(path_),
                         [size](const QImage& picture) {
                           return picture.scaled(size, Qt::KeepAspectRatio,
                                                 Qt::FastTransformation);
                         });
  lb_pic_->setAlignment(Qt::AlignCenter);
  SetObjectNameAndRefresh(lb_no_, "lb_function_errorbook_preview");
  SetObjectNameAndRefresh(lb_pic_, "lb_function_errorbook_preview_2");
  SetObjectNameAndRefresh(widget_, "wid_common_shadow");
}

void PreItemFormEx::BuildForm() {
  setObjectName("PreItemForm");
  setWindowTitle("Form");
  auto* main_layout = new QHBoxLayout(this);
  main_layout->setSpacing(0);
  // Of the 190 pixels of width, the frame takes 164 and the right margin 10, which leaves 16 for
  // the number.
  main_layout->setContentsMargins(0, 0, 10, 0);
  lb_no_ = new QLabel(this);
  lb_no_->setAlignment(Qt::AlignCenter);
  main_layout->addWidget(lb_no_);
  widget_ = new QWidget(this);
  main_layout->addWidget(widget_);
  auto* row = new QHBoxLayout(widget_);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 3);
  column->addStretch(1);
  lb_pic_ = new QLabel(widget_);
  column->addWidget(lb_pic_);
  column->addStretch(1);
  row->addLayout(column);
  row->addStretch(1);
}

void PreItemFormEx::mousePressEvent(QMouseEvent* event) {
  setCursor(Qt::PointingHandCursor);
  // An empty callback is allowed; the press then changes only the cursor.
  if (callback_) {
    callback_(path_);
  }
  QWidget::mousePressEvent(event);
}

void PreItemFormEx::mouseReleaseEvent(QMouseEvent* event) {
  setCursor(Qt::ArrowCursor);
  QWidget::mouseReleaseEvent(event);
}
