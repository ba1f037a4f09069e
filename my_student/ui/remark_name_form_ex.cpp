/*
 * Runs a frameless edit window that sends one student's new remark and reports it back.
 * ShowRemarkNameForm creates the window and fills it in before showing it. The OK button and the
 * Enter key both start SlotSetRemarkName; the reply travels through SignalRemarkName to
 * SlotDealRemarkName, which calls the callback on code 0 and closes on either outcome. The form
 * dims the main window from its constructor until closeEvent or the destructor, and cover_on_
 * records whether that cover is still to be lifted. Closing also deletes the form.
 */
#include "my_student/ui/remark_name_form_ex.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/api/api_remark_name.h"
#include "my_student/student_text.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/window_placement.h"

namespace {

void SetMainWindowCover(bool black) {
  if (MainWindow* main_window = GetMainWindow()) {
    main_window->SlotSetBlack(black);
  }
}

QPushButton* RemarkButton(const char* style_name, int width, int height, const QString& text,
                          QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(style_name);
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

RemarkNameFormEx::RemarkNameFormEx(std::string student_id, std::u16string current_remark,
                                   QWidget* parent)
    : QWidget(parent),
      student_id_(std::move(student_id)),
      current_remark_(std::move(current_remark)) {
  // A queued delivery of SignalRemarkName has to copy its std::u16string argument, which Qt can do
  // only for a registered type.
  qRegisterMetaType<std::u16string>("std::u16string");
  // Must come before the text, focus and connect steps below, which use the widgets made here.
  BuildForm();
  SetMainWindowCover(true);
  cover_on_ = true;
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // It darkens the window's face as the window's own cover does, and stands over it.
  if (MainWindow* main_window = GetMainWindow()) {
    CoverExactly(this, main_window->Cover());
  }
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QObject::tr("COMMON_REMARK"));
  setWindowIcon(QIcon(":/icon/images/icon/vexa-logo.ico"));
  if (!current_remark_.empty()) {
    le_name_->setText(QString::fromStdU16String(current_remark_));
  } else {
    le_name_->setPlaceholderText(QObject::tr("REMARK_NAME_LE_NAME_TIPS"));
  }
  // Qt cuts text that is already longer, so a current remark of 8 characters appears as its first
  // 6. The limit counts UTF-16 units, and an emoji outside the basic plane takes two.
  le_name_->setMaxLength(kMaxLength);
  lb_whoes_->setText(QObject::tr("REMARK_NAME_LB_WHOES"));
  le_name_->setFocus();
  connect(btn_cancel_, &QPushButton::clicked, this, &RemarkNameFormEx::SlotClose);
  connect(btn_close_, &QPushButton::clicked, this, &RemarkNameFormEx::SlotClose);
  connect(btn_ok_, &QPushButton::clicked, this, &RemarkNameFormEx::SlotSetRemarkName);
  connect(this, &RemarkNameFormEx::SignalRemarkName, this, &RemarkNameFormEx::SlotDealRemarkName);
  // textEdited fires for the user's edits and not for setText, so the correction in
  // SlotTextChanged does not call the slot again.
  connect(le_name_, &QLineEdit::textEdited, this, &RemarkNameFormEx::SlotTextChanged);
}

RemarkNameFormEx::~RemarkNameFormEx() {
  // Covers a deletion that never went through closeEvent; after a normal close the flag is already
  // false.
  if (cover_on_) {
    SetMainWindowCover(false);
  }
}

void RemarkNameFormEx::BuildForm() {
  setObjectName("RemarkNameForm");
  setFixedSize(1000, 670);
  wid_main_ = new QWidget(this);
  wid_main_->setFixedSize(370, 190);
  wid_main_->move(290, 220);
  auto* main_layout = new QVBoxLayout(wid_main_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);

  auto* title = new QWidget(wid_main_);
  title->setObjectName("wid_title");
  title->setAttribute(Qt::WA_StyledBackground);
  // The title's 40 and the body's 150 add up to the 190 of wid_main_, with no margins or spacing
  // between them; change the three together.
  title->setFixedSize(370, 40);
  auto* title_row = new QHBoxLayout(title);
  title_row->setContentsMargins(20, 0, 20, 0);
  lb_title_ = new QLabel(QObject::tr("REMARK_NAME_LB_TITLE"), title);
  lb_title_->setObjectName("lb_text_6");
  lb_title_->setFixedSize(70, 20);
  btn_close_ = RemarkButton("btn_close_type_1", 18, 18, QString(), title);
  title_row->addWidget(lb_title_);
  title_row->addStretch(1);
  title_row->addWidget(btn_close_);

  auto* body = new QWidget(wid_main_);
  body->setObjectName("wid_4");
  body->setAttribute(Qt::WA_StyledBackground);
  body->setFixedSize(370, 150);
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setSpacing(6);
  body_layout->setContentsMargins(20, 0, 20, 18);
  body_layout->addSpacing(12);
  // The student's own name is shown: plain text.
  lb_whoes_ = new QLabel(body);
  lb_whoes_->setTextFormat(Qt::PlainText);
  lb_whoes_->setFixedHeight(20);
  lb_whoes_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  le_name_ = new QLineEdit(body);
  le_name_->setObjectName("le_input_3");
  le_name_->setFixedHeight(32);
  body_layout->addWidget(lb_whoes_);
  body_layout->addWidget(le_name_);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(13);
  buttons->setContentsMargins(0, 14, 0, 0);
  btn_cancel_ = RemarkButton("btn_13", 60, 28, QObject::tr("COMMON_CANCEL"), body);
  btn_cancel_->setStyleSheet("QPushButton{font-size:14px;}");
  btn_ok_ = RemarkButton("btn_16", 68, 36, QObject::tr("COMMON_OK"), body);
  auto* ok_box = new QVBoxLayout();
  ok_box->setSpacing(0);
  ok_box->setContentsMargins(0, 2, 0, 0);
  ok_box->addWidget(btn_ok_);
  buttons->addStretch(1);
  buttons->addWidget(btn_cancel_);
  buttons->addLayout(ok_box);
  body_layout->addLayout(buttons);

  main_layout->addWidget(title);
  main_layout->addWidget(body);
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 40), wid_main_);
}

void RemarkNameFormEx::SetStudentName(const std::u16string& name) {
  student_name_ = name;
  // Replaces the general line set by the constructor. The translated text follows the name
  // directly, with no space added.
  lb_whoes_->setText(QString::fromStdU16String(name) + QObject::tr("REMARK_NAME_LB_WHOES_RIGHT"));
}

void RemarkNameFormEx::SlotClose() { close(); }

void RemarkNameFormEx::SlotSetRemarkName() {
  // Kept in a member because the reply carries just a code and a message, while SlotDealRemarkName
  // must hand the sent name to the callback.
  new_remark_ = StudentText::RemarkNameToSend(le_name_->text().toStdU16String());
  ApiSetRemarkName(
      student_id_, new_remark_,
      WeakOnGui<RemarkNameCallback>(*this, [this](int code, const std::u16string& msg) {
        emit SignalRemarkName(code, msg);
      }));
}

void RemarkNameFormEx::SlotDealRemarkName(int code, std::u16string msg) {
  if (code == 0) {
    if (callback_) {
      callback_(student_id_, new_remark_);
    }
  } else {
    LOG_LINE(LV_ERR, kRemarkNameFailedLog).AppendInt64(code).Append(msg);
  }
  close();
}

void RemarkNameFormEx::SlotTextChanged(const QString& text) {
  if (text.isEmpty()) {
    // A form opened with a remark has had no placeholder yet, so clearing the field sets it here.
    le_name_->setPlaceholderText(QObject::tr("REMARK_NAME_LE_NAME_TIPS"));
    return;
  }
  // A cut at the length limit may leave half an emoji behind.
  const std::u16string whole = StudentText::DropLoneSurrogates(text.toStdU16String());
  // With five letters typed, an emoji brings 7 units; the cut to 6 keeps its first half, the
  // filter returns 5, and the differing sizes cause the rewrite. Equal sizes leave the field and
  // its cursor alone.
  if (whole.size() != static_cast<size_t>(text.size())) {
    le_name_->setText(QString::fromStdU16String(whole));
  }
}

void RemarkNameFormEx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (btn_ok_->isEnabled()) {
      SlotSetRemarkName();
    } else {
      close();
    }
  }
}

void RemarkNameFormEx::closeEvent(QCloseEvent* event) {
  if (cover_on_) {
    // Lifted once: clearing the flag keeps the destructor, which runs after the close, from doing
    // it again.
    SetMainWindowCover(false);
    cover_on_ = false;
  }
  QWidget::closeEvent(event);
}

RemarkNameFormEx* ShowRemarkNameForm(const std::string& student_id,
                                     const std::u16string& student_name,
                                     const std::u16string& current_remark,
                                     RemarkNameFormEx::RemarkCallback callback) {
  // The form has no parent and deletes itself on close, so the returned pointer must not be used
  // after that.
  auto* window = new RemarkNameFormEx(student_id, current_remark);
  window->SetRemarkCallback(std::move(callback));
  window->SetStudentName(student_name);
  window->show();
  window->activateWindow();
  return window;
}
