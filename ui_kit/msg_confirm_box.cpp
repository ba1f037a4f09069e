/*
 * Builds a frameless confirmation dialog and reports the user's choice to a callback. Both buttons
 * and reject() store an answer and call close(), so the report is made in one place, closeEvent().
 * Set the callback before the box closes, since it deletes itself afterwards.
 */
#include "ui_kit/msg_confirm_box.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/dialog_look.h"
#include "ui_kit/elided_label.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"

MsgConfirmBox::MsgConfirmBox(QWidget* parent) : QDialog(parent) {
  // Comes first because the connections below need the buttons it creates.
  BuildForm();
  setFixedSize(kWidth, kHeight);
  dialog_look::SetTitleAndIcon(this);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  connect(cancel_button_, &QPushButton::clicked, this, &MsgConfirmBox::SlotBtnCancelClicked);
  connect(ok_button_, &QPushButton::clicked, this, &MsgConfirmBox::SlotBtnOkClicked);
}

void MsgConfirmBox::BuildForm() {
  frame_ = dialog_look::AddShadowFrame(this, QMargins(6, 6, 6, 6));
  auto* column = new QVBoxLayout(frame_);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(0);
  column->addWidget(dialog_look::NewTitleBar(frame_, 30, &title_label_));

  auto* text_row = new QHBoxLayout();
  text_row->setContentsMargins(30, 0, 30, 0);
  text_label_ = new ElidedLabel(frame_);
  text_label_->setObjectName(QStringLiteral("lb_text_501"));
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setWordWrap(true);
  text_label_->setMaximumHeight(168);
  text_row->addWidget(text_label_);
  column->addLayout(text_row, 1);

  auto* button_row = new QHBoxLayout();
  button_row->setSpacing(15);
  cancel_button_ = MakeButton("btn_msgbox_cancel", frame_, QSize(70, 28));
  ok_button_ = MakeButton("btn_msgbox_ok", frame_, QSize(70, 28));
  button_row->addStretch();
  button_row->addWidget(cancel_button_);
  button_row->addWidget(ok_button_);
  button_row->addStretch();
  column->addLayout(button_row);
}

void MsgConfirmBox::SetContent(const QString& title, const QString& text, const QString& ok_text,
                               const QString& cancel_text) {
  title_label_->setText(title);
  text_label_->setText(text);
  ok_button_->setText(ok_text);
  cancel_button_->setText(cancel_text);
  // Fits the size before centring, because the centred position depends on it.
  dialog_look::GrowToFitText(this, text_label_);
  MoveOverParent();
}

void MsgConfirmBox::MoveOverParent() { CentreOnOwner(this, OpenerOf(this)); }

void MsgConfirmBox::SlotBtnCancelClicked() {
  answer_ = kMsgBoxCancel;
  close();
}

void MsgConfirmBox::SlotBtnOkClicked() {
  answer_ = kMsgBoxOk;
  close();
}

// Escape arrives here and counts as Cancel. QDialog::closeEvent() also calls reject() on a visible
// dialog; closing_ sends that second call to the base class, which hides the box, instead of back
// into close().
void MsgConfirmBox::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  SlotBtnCancelClicked();
}

void MsgConfirmBox::closeEvent(QCloseEvent* event) {
  if (!answered_ && callback_) {
    // Set before the callback runs, so a callback that closes the box again does not get a second
    // answer.
    answered_ = true;
    callback_(answer_);
  }
  closing_ = true;
  QDialog::closeEvent(event);
  closing_ = false;
}
