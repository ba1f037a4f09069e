/*
 * Asks for a name and hands the outcome to the owner's callback. Confirm passes the input through
 * AcceptedName and either shows a hint or reports 0 with the name; cancel reports 1 with an empty
 * name. Neither slot closes the form, and without a callback both end quietly.
 */
#include "my_student/ui/msg_tip_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"

MsgTipFormEx::MsgTipFormEx(QWidget* parent) : HintTipForm(parent) {
  setObjectName("MsgTipForm");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(8);
  column->setContentsMargins(20, 0, 20, 20);
  column->addWidget(MakeLabel("lb_error_note_name", this, QSize(),
                              QObject::tr("MSG_TIP_LB_ERROR_NOTE_NAME")));
  le_input_ = new QLineEdit(this);
  le_input_->setObjectName("le_input_2");
  // Takes away the right-click menu of the input; the keyboard shortcuts for editing still work.
  le_input_->setContextMenuPolicy(Qt::NoContextMenu);
  le_input_->setMaxLength(kMaxNameLength);
  le_input_->setPlaceholderText(QObject::tr("MSG_TIP_LE_INPUT_TIPS"));
  column->addWidget(le_input_);
  QLabel* tip = MakeLabel("lb_text_16", this, QSize(), QObject::tr("MSG_TIP_LB_TIP"));
  tip->setWordWrap(true);
  column->addWidget(tip);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(16);
  buttons->addStretch(1);
  btn_cancel_ =
      MakeButton("btn_confirmation_cancel", this, QSize(70, 28), QObject::tr("COMMON_CANCEL"));
  btn_confirm_ =
      MakeButton("btn_confirmation_confirm", this, QSize(70, 28), QObject::tr("COMMON_OK"));
  buttons->addWidget(btn_cancel_);
  buttons->addWidget(btn_confirm_);
  column->addLayout(buttons);
  FillWhite(this);
  connect(btn_confirm_, &QPushButton::clicked, this, &MsgTipFormEx::SlotConfirm);
  connect(btn_cancel_, &QPushButton::clicked, this, &MsgTipFormEx::SlotCancel);
}

void MsgTipFormEx::SetConfirmCallback(const ConfirmCallback& callback) { callback_ = callback; }

// Blanks are trimmed only for the test, not in the result: " Algebra " comes back with both its
// blanks. They count towards the length too, so 20 characters pass and 21 give an empty string.
QString MsgTipFormEx::AcceptedName(const QString& text) {
  if (text.trimmed().isEmpty() || text.size() > kMaxNameLength) {
    return QString();
  }
  return text;
}

void MsgTipFormEx::SlotConfirm() {
  const QString name = AcceptedName(le_input_->text());
  if (name.isEmpty()) {
    ShowMsgBox(QObject::tr("MSG_TIP_SHOWMSGBOX_MSG").toStdU16String(), {},
               QObject::tr("COMMON_HINT").toStdU16String(), u"", u"", false, false);
    // The callback hears nothing of a refused name and the input keeps its text, so the user can
    // correct it and confirm again.
    return;
  }
  if (callback_) {
    callback_(0, name.toStdU16String());
  }
}

void MsgTipFormEx::SlotCancel() {
  if (callback_) {
    callback_(1, std::u16string());
  }
}
