/*
 * Shows one note at a time: a picture scaled to the panel, its title and a tick button. The caller
 * sets question_id and then calls SlotShowImg, which ignores data for another note. The picture's
 * path is kept, so a resize loads the file again at the new size. A click first sets the button's
 * look and then goes out as SignalSetCheckedItem; a tick set from outside emits no signal.
 */
#include "my_student/ui/error_note_top_right_item_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "foundation/widgets/fitted_image.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/style_refresh.h"

ErrorNoteTopRightItemFormEx::ErrorNoteTopRightItemFormEx(QWidget* parent) : QWidget(parent) {
  qRegisterMetaType<std::u16string>("std::u16string");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(23);
  column->setContentsMargins(19, 25, 21, 23);
  lb_img_ = new QLabel(this);
  // The picture follows the label, never the other way round.
  lb_img_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  lb_img_->setAlignment(Qt::AlignCenter);
  column->addWidget(lb_img_, 1);
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  row->setContentsMargins(0, 0, 0, 0);
  rbtn_select_ = new QRadioButton(this);
  // A lone auto-exclusive radio button cannot be clicked off again; with this off, a second click
  // unticks the note.
  rbtn_select_->setAutoExclusive(false);
  rbtn_select_->setFixedSize(20, 20);
  rbtn_select_->setCursor(Qt::PointingHandCursor);
  rbtn_select_->setObjectName("rbtn_my_student_select");
  auto* status = new QLabel(QStringLiteral("选择此题"), this);
  status->setObjectName("lb_text_11");
  lb_title_ = new QLabel(QObject::tr("COMMON_PLACEHOLDER_2"), this);
  lb_title_->setTextFormat(Qt::PlainText);
  row->addWidget(rbtn_select_);
  row->addWidget(status);
  row->addStretch(1);
  row->addWidget(lb_title_);
  column->addLayout(row);
  SetObjectNameAndRefresh(this, "wid_1");
  SetObjectNameAndRefresh(lb_title_, "lb_text_4");
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), this);
  // The look first: the page may refuse the tick and turn the button off again.
  connect(rbtn_select_, &QRadioButton::clicked, this,
          &ErrorNoteTopRightItemFormEx::SlotSetSelectedStyle);
  connect(rbtn_select_, &QRadioButton::clicked, this,
          &ErrorNoteTopRightItemFormEx::SlotSetItemStatus);
}

// Forgets the path as well as the pixmap, or the next resize would bring the old picture back.
void ErrorNoteTopRightItemFormEx::ClearImage() {
  picture_path_.clear();
  lb_img_->clear();
}

void ErrorNoteTopRightItemFormEx::SlotShowImg(qint64 index, QString title, std::u16string path,
                                              bool checked) {
  // With question_id 7, a call for note 5 changes nothing, so the title, picture and tick stay
  // those of one note.
  if (index != question_id) {
    return;
  }
  lb_title_->setText(title);
  picture_path_ = path;
  ShowPicture();
  SlotSetSelectedStyle(checked);
}

void ErrorNoteTopRightItemFormEx::ShowPicture() {
  if (picture_path_.empty()) {
    lb_img_->clear();
    return;
  }
  // Asks for 4 pixels less than the label each way: a label of 300 by 200 gives 296 by 196. An
  // image that fails to load becomes an empty pixmap, so the previous note's picture does not
  // stay.
  const QImage image = LoadImageFitted(picture_path_, lb_img_->width() - 4, lb_img_->height() - 4);
  lb_img_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void ErrorNoteTopRightItemFormEx::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture fills the label at the size the panel has now.
  ShowPicture();
}

void ErrorNoteTopRightItemFormEx::SlotSetSelectedStyle(bool checked) {
  const QSignalBlocker quiet(rbtn_select_);
  rbtn_select_->setChecked(checked);
}

void ErrorNoteTopRightItemFormEx::SlotSetItemStatus(bool checked) {
  emit SignalSetCheckedItem(question_id, checked);
}

void ErrorNoteTopRightItemFormEx::paintEvent(QPaintEvent* /*event*/) {
  PaintStyledBackground(this);
}
