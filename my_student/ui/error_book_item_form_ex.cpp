/*
 * Keeps two states on a tile: the tick, held by the button and shown on the outer frame, and the
 * selection, held in selected_ and shown on the inner frame. A press on the tile or a click on its
 * button ends in SlotSetSelected, which sends title, local path and tick to the listener. The
 * picture arrives later through SignalSetImg, and a selected tile then announces itself again with
 * the new path.
 */
#include "my_student/ui/error_book_item_form_ex.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "my_student/student_picture_fetch.h"
#include "ui_kit/picture_file_label.h"
#include "ui_kit/style_refresh.h"

ErrorBookItemFormEx::ErrorBookItemFormEx(const std::u16string& date_text, QWidget* parent)
    : QWidget(parent), date_text_(date_text) {
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::u16string>("std::u16string");
  setObjectName("ErrorBookItem");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  fr_outer_ = new QFrame(this);
  fr_outer_->setFrameShape(QFrame::StyledPanel);
  fr_outer_->setFrameShadow(QFrame::Raised);
  fr_outer_->setObjectName("fr_my_student_error_unchecked");
  column->addWidget(fr_outer_);
  auto* outer_column = new QVBoxLayout(fr_outer_);
  outer_column->setSpacing(0);
  outer_column->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(fr_outer_);
  frame_->setFrameShape(QFrame::NoFrame);
  frame_->setObjectName("fr_3");
  outer_column->addWidget(frame_);
  auto* grid = new QGridLayout(frame_);
  grid->setVerticalSpacing(10);
  grid->setContentsMargins(8, 14, 18, 10);
  btn_check_ = new QPushButton(frame_);
  btn_check_->setCheckable(true);
  btn_check_->setChecked(false);
  btn_check_->setFixedSize(14, 14);
  btn_check_->setObjectName("btn_my_student_error_item");
  lb_img_ = new QLabel(frame_);
  lb_img_->setFixedSize(132, 88);
  lb_img_->setObjectName("lb_my_student_error_item");
  lb_title_ = new QLabel(frame_);
  lb_title_->setTextFormat(Qt::PlainText);
  lb_title_->setObjectName("lb_text_103");
  grid->addWidget(btn_check_, 0, 0, Qt::AlignTop);
  grid->addWidget(lb_img_, 0, 1);
  grid->addWidget(lb_title_, 1, 1);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  lb_icon_new_ = new QLabel(this);
  lb_icon_new_->setObjectName("lb_icon_new");
  lb_icon_new_->setGeometry(145, 0, 24, 24);
  lb_icon_new_->hide();
  connect(this, &ErrorBookItemFormEx::SignalSetImg, this, &ErrorBookItemFormEx::SlotSetImg);
  // Clicks are connected, not toggles: setChecked from code emits no clicked, so a tick set by the
  // page is not announced as a selection.
  connect(btn_check_, &QPushButton::clicked, this, &ErrorBookItemFormEx::SlotChangeSelectState);
}

void ErrorBookItemFormEx::SetErrorItem(ErrorSubjectItem item) {
  question_ = std::move(item);
  lb_title_->setText(ElideTextToWidth(question_.name, 0, 13, 162, false));
  if (picture_folder.empty()) {
    picture_folder = GetFilesDir();
  }
  FetchStudentPicture(question_.url, UTF16ToUTF8(picture_folder),
                      WeakOnGui<StudentPictureDone>(
                          *this, [this](const std::string& path) { emit SignalSetImg(path); }));
}

bool ErrorBookItemFormEx::IsChecked() const { return btn_check_->isChecked(); }

// The button does not restyle the outer frame by itself, so each change of the tick from code has
// to go through here or the frame shows the old state.
void ErrorBookItemFormEx::SetChecked(bool checked) {
  btn_check_->setChecked(checked);
  ShowTickLook();
}

// Emits nothing, so the page can call it while it handles SignalSetSelectedItem without starting
// that signal again.
void ErrorBookItemFormEx::SetSelected(bool selected) {
  selected_ = selected;
  SetObjectNameAndRefresh(frame_, selected ? "fr_18" : "fr_3");
}

void ErrorBookItemFormEx::SetNewMarkVisible(bool visible) { lb_icon_new_->setVisible(visible); }

// Passing the tile's own id always meets the test in SlotSetChecked, so this toggles the tick.
void ErrorBookItemFormEx::SlotButtonImageClicked() { SlotSetChecked(question_id); }

void ErrorBookItemFormEx::SlotSetSelected() {
  emit SignalSetSelectedItem(lb_title_->text(), UTF8ToUTF16(question_.localPath), IsChecked());
}

void ErrorBookItemFormEx::SlotSetChecked(qint64 index) {
  if (index != question_id && question_id != -1) {
    return;
  }
  SetChecked(!IsChecked());
}

void ErrorBookItemFormEx::ShowTickLook() {
  SetObjectNameAndRefresh(
      fr_outer_, IsChecked() ? "fr_my_student_error_checked" : "fr_my_student_error_unchecked");
}

void ErrorBookItemFormEx::SlotSetImg(std::string path) {
  if (path.empty()) {
    // An empty path leaves the picture and the stored localPath as they were.
    return;
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  question_.localPath = path;
  const QSize size = lb_img_->size();
  ShowPictureFileInLabel(
      *this, lb_img_, QString::fromStdString(path), [size](const QImage& picture) {
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      });
  // The listener was told of this tile before its file had arrived; sending again hands over the
  // new path together with the tick as it stands now.
  if (selected_) {
    SlotSetSelected();
  }
}

void ErrorBookItemFormEx::SlotChangeSelectState(bool /*checked*/) {
  // The button has already flipped its own state when clicked arrives, so toggling here would undo
  // the click.
  ShowTickLook();
  SlotSetSelected();
}

void ErrorBookItemFormEx::enterEvent(QEvent* /*event*/) {
  // Hovering borrows the selected look without touching selected_, from which leaveEvent restores
  // the right one.
  SetObjectNameAndRefresh(frame_, "fr_18");
}

void ErrorBookItemFormEx::leaveEvent(QEvent* /*event*/) {
  SetObjectNameAndRefresh(frame_, selected_ ? "fr_18" : "fr_3");
}

void ErrorBookItemFormEx::mousePressEvent(QMouseEvent* /*event*/) {
  SetObjectNameAndRefresh(frame_, "fr_18");
  selected_ = true;
  // The toggle comes before the signal so that the signal carries the new state: pressing an
  // unticked tile sends true.
  SlotSetChecked(question_id);
  SlotSetSelected();
}
