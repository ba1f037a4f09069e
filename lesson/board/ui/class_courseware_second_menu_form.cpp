/*
 * Builds a frameless window with all six source rows at once and then shows only the rows that fit
 * the requested menu kind. A click runs the row's slot, which passes an action code through Report
 * to the one callback. Row numbers index both the button and the separator arrays, while action
 * codes are what callers see. SetMenuKind has to run before the menu is shown, because it picks
 * the visible rows and the window size.
 */
#include "lesson/board/ui/class_courseware_second_menu_form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"

namespace {

// The order is the order on screen and the index into buttons_; the constructor and the loops over
// rows depend on it.
enum Row { kLibrary, kLocalPPT, kVideo, kErrorBook, kLocalPicture, kScreenshot };

constexpr int kButtonHeight = 32;

QString RowText(int row) {
  switch (row) {
    case kLibrary:
      return GetLiteralText("courseware_lib");
    case kVideo:
      return GetLiteralText("vedio_teach");
    case kErrorBook:
      return GetLiteralText("error_book");
    case kScreenshot:
      return GetLiteralText("upload_screenshot");
    // The local PPT and local picture rows share this text; they are not shown together once
    // SetMenuKind has run.
    default:
      return GetLiteralText("upload_local");
  }
}

// Translates a public action code into a row index; -1 marks a code without a row, which Button
// turns into nullptr.
int RowOfAction(int action) {
  switch (action) {
    case kAddLocalPicture:
      return kLocalPicture;
    case kAddScreenshot:
      return kScreenshot;
    case kAddCoursewareLibrary:
      return kLibrary;
    case kAddLocalPPT:
      return kLocalPPT;
    case kAddVideo:
      return kVideo;
    case kAddErrorBook:
      return kErrorBook;
    default:
      return -1;
  }
}

}  // namespace

ClassCoursewareSecondMenuForm::ClassCoursewareSecondMenuForm(int menu_mode, QWidget* parent)
    : QWidget(parent), menu_mode_(menu_mode) {
  setObjectName("ClassCoursewareSecondMenu");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  // Translucency lets the frame's own shape show instead of a filled rectangle; on some platforms
  // it needs the frameless flag above.
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_toolbar_add_wb_menu");
  frame->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(2);
  for (int row = 0; row < 6; ++row) {
    auto* button = new QPushButton(frame);
    button->setObjectName("btn_class_courseware_menu");
    // 102 plus the two side margins of 12 gives kWidth, 126.
    button->setFixedSize(102, kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Focus aimed at a button goes to this form, whose policy is NoFocus, so a click leaves the
    // focus where it was.
    button->setFocusProxy(this);
    button->setText(RowText(row));
    buttons_[row] = button;
    column->addWidget(button);
    // Separators stand between rows, so six rows need five.
    if (row < 5) {
      auto* separator = new QLabel(frame);
      separator->setObjectName("lb_seprator_1");
      separator->setFixedSize(102, 1);
      separators_[row] = separator;
      column->addWidget(separator);
    }
  }
  connect(buttons_[kLibrary], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickKeJianKu);
  connect(buttons_[kLocalPPT], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickLocalPPT);
  connect(buttons_[kVideo], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickVideoAdd);
  connect(buttons_[kErrorBook], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickQuestionSet);
  connect(buttons_[kLocalPicture], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickPicAdd);
  connect(buttons_[kScreenshot], &QPushButton::clicked, this,
          &ClassCoursewareSecondMenuForm::SlotClickPicJieTu);
}

void ClassCoursewareSecondMenuForm::SetMenuCallback(std::function<void(int)> callback) {
  callback_ = std::move(callback);
}

void ClassCoursewareSecondMenuForm::SetMenuKind(int kind) {
  // An unknown kind leaves rows and size as they were.
  if (kind != kAddMenuPicture && kind != kAddMenuCourseware) {
    return;
  }
  const bool picture = kind == kAddMenuPicture;
  const bool error_book = !picture && menu_mode_ != 1;
  for (int row = kLibrary; row <= kVideo; ++row) {
    buttons_[row]->setVisible(!picture);
  }
  buttons_[kErrorBook]->setVisible(error_book);
  buttons_[kLocalPicture]->setVisible(picture);
  buttons_[kScreenshot]->setVisible(picture);
  separators_[kLibrary]->setVisible(!picture);
  separators_[kLocalPPT]->setVisible(!picture);
  // The line under the video row is needed only when the error book row follows it.
  separators_[kVideo]->setVisible(error_book);
  // No visible row ever follows the error book, so its line stays hidden.
  separators_[kErrorBook]->setVisible(false);
  separators_[kLocalPicture]->setVisible(picture);
  if (picture) {
    setFixedSize(kWidth, 88);
  } else {
    // Courseware shows four rows with the error book and three without it, hence the two heights.
    setFixedSize(kWidth, error_book ? 152 : 114);
  }
}

QPushButton* ClassCoursewareSecondMenuForm::Button(int action) const {
  const int row = RowOfAction(action);
  return row < 0 ? nullptr : buttons_[row];
}

void ClassCoursewareSecondMenuForm::Report(int action) {
  // Calling an empty std::function throws, so clicks before a callback is set are dropped.
  if (callback_) {
    callback_(action);
  }
}

void ClassCoursewareSecondMenuForm::SlotClickPicAdd() { Report(kAddLocalPicture); }
void ClassCoursewareSecondMenuForm::SlotClickPicJieTu() { Report(kAddScreenshot); }
void ClassCoursewareSecondMenuForm::SlotClickKeJianKu() { Report(kAddCoursewareLibrary); }
void ClassCoursewareSecondMenuForm::SlotClickLocalPPT() { Report(kAddLocalPPT); }
void ClassCoursewareSecondMenuForm::SlotClickVideoAdd() { Report(kAddVideo); }
void ClassCoursewareSecondMenuForm::SlotClickQuestionSet() { Report(kAddErrorBook); }
