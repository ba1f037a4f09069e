/*
 * Offers a column of entries for adding content and reports the chosen one as a code. The
 * constructor creates the entries for both modes once; ShowMenuMode then only switches their
 * visibility and has to run before the menu is shown, or all entries appear together. A click goes
 * through its slot to Pick, which hides the menu and emits the code. Showing the menu gives it the
 * focus, and losing the focus hides it.
 */
#include "lesson/window/ui/popup_menu_add_form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"

namespace {

constexpr int kEntryWidth = 102;
constexpr int kEntryHeight = 32;

}  // namespace

PopupMenuAddForm::PopupMenuAddForm(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_add_wb_menu");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  // AddEntry and AddSeparator reach the column through frame_->layout(), so frame_ and the column
  // must both exist before the first entry. The order of the calls below is the order on screen.
  frame_ = frame;
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  btn_kejianku_ = AddEntry(QObject::tr("POPUP_MENU_ADD_BTN_KEJIANKU"));
  lb_kejianku_space_ = AddSeparator();
  btn_add_video_ = AddEntry(GetLiteralText("vedio_add"));
  lb_video_space_ = AddSeparator();
  btn_board_ = AddEntry(GetLiteralText("whiteboard_add"));
  lb_board_space_ = AddSeparator();
  btn_pic_add_ = AddEntry(QObject::tr("POPUP_MENU_ADD_BTN_PIC_ADD"));
  lb_pic_space_ = AddSeparator();
  btn_jietu_ = AddEntry(QObject::tr("POPUP_MENU_ADD_BTN_JIETU"));
  lb_jietu_space_ = AddSeparator();
  btn_local_ = AddEntry(QObject::tr("POPUP_MENU_ADD_BTN_LOCAL"));

  // Qt::Tool makes this a window of its own although it has a parent, which still owns it.
  // showEvent relies on that to activate the menu alone.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);

  connect(btn_pic_add_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickPicAdd);
  connect(btn_jietu_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickPicJieTu);
  connect(btn_kejianku_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickKeJianKu);
  connect(btn_local_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickLocalPPT);
  connect(btn_add_video_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickVideoAdd);
  connect(btn_board_, &QPushButton::clicked, this, &PopupMenuAddForm::SlotClickBoardAdd);
}

QPushButton* PopupMenuAddForm::AddEntry(const QString& text) {
  auto* button = new QPushButton(text, frame_);
  button->setObjectName("btn_class_courseware_menu");
  button->setFixedSize(kEntryWidth, kEntryHeight);
  button->setCursor(Qt::PointingHandCursor);
  // A press on an entry must not take the focus from the menu, or it would hide before the click.
  button->setFocusPolicy(Qt::NoFocus);
  frame_->layout()->addWidget(button);
  return button;
}

QLabel* PopupMenuAddForm::AddSeparator() {
  auto* separator = new QLabel(frame_);
  separator->setObjectName("lb_seprator_1");
  separator->setFixedSize(kEntryWidth, 1);
  frame_->layout()->addWidget(separator);
  return separator;
}

void PopupMenuAddForm::ShowMenuMode(int mode) {
  if (mode != kAddMenuPicture && mode != kAddMenuCourseware) {
    return;
  }
  const bool pictures = mode == kAddMenuPicture;
  // Each mode leaves two entries with one separator between them. Pictures show the picture entry,
  // lb_pic_space_ and the screenshot entry; courseware shows the library entry, lb_jietu_space_
  // and the local entry, as everything that stood between those is hidden.
  btn_jietu_->setVisible(pictures);
  btn_pic_add_->setVisible(pictures);
  lb_pic_space_->setVisible(pictures);
  btn_kejianku_->setVisible(!pictures);
  btn_local_->setVisible(!pictures);
  lb_jietu_space_->setVisible(!pictures);
  // Hidden in both modes. A separator left visible here would draw a stray line above or between
  // the two entries.
  for (QWidget* unused :
       {static_cast<QWidget*>(btn_add_video_), static_cast<QWidget*>(btn_board_),
        static_cast<QWidget*>(lb_kejianku_space_), static_cast<QWidget*>(lb_video_space_),
        static_cast<QWidget*>(lb_board_space_)}) {
    unused->hide();
  }
  setFixedSize(kWidth, kHeight);
}

void PopupMenuAddForm::SlotClickPicAdd() { Pick(kAddLocalPicture); }

void PopupMenuAddForm::SlotClickPicJieTu() { Pick(kAddScreenshot); }

void PopupMenuAddForm::SlotClickKeJianKu() { Pick(kAddCoursewareLibrary); }

void PopupMenuAddForm::SlotClickLocalPPT() { Pick(kAddLocalPPT); }

void PopupMenuAddForm::SlotClickVideoAdd() { Pick(kAddVideo); }

void PopupMenuAddForm::SlotClickBoardAdd() { Pick(kAddWhiteBoard); }

void PopupMenuAddForm::Pick(int code) {
  // Hidden before what the entry opens: a dialog that does not take the focus (no
  // window manager, or one that keeps it elsewhere) would leave the menu over it.
  hide();
  emit SignalAddCourseware(code);
}

void PopupMenuAddForm::showEvent(QShowEvent* event) {
  if (!isActiveWindow()) {
    activateWindow();
  }
  // Clicking elsewhere closes the menu only because it holds the focus from here on.
  setFocus(Qt::MouseFocusReason);
  QWidget::showEvent(event);
}

void PopupMenuAddForm::focusOutEvent(QFocusEvent* event) {
  // Also reached when Pick hides the menu itself; hiding a hidden widget again does nothing.
  hide();
  QWidget::focusOutEvent(event);
}
