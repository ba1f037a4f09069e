/*
 * Collects a feedback text and sends it as a client log event. Each edit passes through
 * SlotTextEditChanged, which cuts the text to kMaxLength and enables the submit button only for
 * text that is not blank. SlotSend turns the text into an event, shows a message and closes the
 * window. ShowFeedbackForm returns the window that is already open, if there is one.
 */
#include "diagnostics/feedback/feedback_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "diagnostics/update/form_widgets.h"
#include "foundation/client_log_event.h"
#include "foundation/literal_text.h"
#include "foundation/shadow_templates.h"
#include "foundation/widget_effects.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/window_registry.h"

FeedbackFormEx::FeedbackFormEx() : BaseWindow(nullptr) { BuildForm(); }

void FeedbackFormEx::BuildForm() {
  wid_main_ = new QWidget(this);
  wid_main_->setObjectName("wid_1");
  FillWhite(wid_main_);
  // The layout belongs to the inner panel; the window itself has none, so InitWindow places the
  // panel by hand.
  auto* main_layout = new QVBoxLayout(wid_main_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);

  auto* wid_title = new QWidget(wid_main_);
  wid_title->setObjectName("wid_title");
  wid_title->setAttribute(Qt::WA_StyledBackground);
  wid_title->setFixedSize(420, 40);
  auto* title_layout = new QHBoxLayout(wid_title);
  title_layout->setSpacing(0);
  title_layout->setContentsMargins(15, 0, 15, 0);
  auto* lab_title = new QLabel(wid_title);
  lab_title->setObjectName("lb_text_302");
  lab_title->setFixedSize(100, 20);
  lab_title->setText(GetLiteralText("feedback"));
  btn_close_ = MakeNamedButton("btn_close_type_1", QSize(16, 16), wid_title);
  title_layout->addWidget(lab_title);
  title_layout->addStretch();
  title_layout->addWidget(btn_close_);
  main_layout->addWidget(wid_title);

  auto* tip_row = new QHBoxLayout();
  tip_row->setSpacing(6);
  tip_row->setContentsMargins(0, 25, 0, 15);
  auto* lab_tip = new QLabel(wid_main_);
  lab_tip->setObjectName("lb_text_370");
  lab_tip->setFixedSize(354, 20);
  lab_tip->setText(GetLiteralText("feedback_improve"));
  tip_row->addStretch();
  tip_row->addWidget(lab_tip);
  tip_row->addStretch();
  main_layout->addLayout(tip_row);

  auto* content_row = new QHBoxLayout();
  tx_content_ = new QTextEdit(wid_main_);
  tx_content_->setObjectName("tx_advice_content2");
  tx_content_->setFixedSize(354, 150);
  // Pasted formatting is dropped, so what the user sees matches the plain text that is sent.
  tx_content_->setAcceptRichText(false);
  content_row->addStretch();
  content_row->addWidget(tx_content_);
  content_row->addStretch();
  main_layout->addLayout(content_row);

  main_layout->addWidget(new QLabel(wid_main_));

  auto* submit_row = new QHBoxLayout();
  submit_row->setSpacing(30);
  submit_row->setContentsMargins(0, 16, 0, 20);
  btn_submit_ = MakeNamedButton("btn_15", QSize(128, 44), wid_main_);
  submit_row->addStretch();
  submit_row->addWidget(btn_submit_);
  submit_row->addStretch();
  main_layout->addLayout(submit_row);
}

void FeedbackFormEx::InitWindow() {
  setWindowTitle(QObject::tr("FEEDBACK_WINDOW_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Larger than the 420 x 350 panel placed at (15, 12), which leaves 15 pixels on the left, 17 on
  // the right, 12 above and 120 below, with room for the shadow.
  setFixedSize(452, 482);
  wid_main_->move(15, 12);
  wid_main_->setFixedSize(420, 350);
  // The text starts out empty and no change signal has come yet, so the button must be disabled
  // here.
  btn_submit_->setEnabled(false);
  btn_submit_->setText(GetLiteralText("submit_opinion"));
  connect(btn_close_, &QPushButton::clicked, this, &FeedbackFormEx::SlotClose);
  connect(btn_submit_, &QPushButton::clicked, this, &FeedbackFormEx::SlotSend);
  connect(tx_content_, &QTextEdit::textChanged, this, &FeedbackFormEx::SlotTextEditChanged);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_main_);
  tx_content_->setPlaceholderText(QObject::tr("FEEDBACK_CONTENT_TIPS"));
  tx_content_->setContextMenuPolicy(Qt::NoContextMenu);
  tx_content_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
}

// Runs again from inside CutExcessText, because setPlainText emits textChanged. The text then fits
// the limit, so the nested call does not cut and the recursion ends.
void FeedbackFormEx::SlotTextEditChanged() {
  const int length = tx_content_->toPlainText().length();
  if (length > kMaxLength) {
    CutExcessText(length);
  }
  // Reads the text again, since the cut may have changed it. Text of only spaces or line breaks
  // keeps the button disabled.
  btn_submit_->setEnabled(!tx_content_->toPlainText().trimmed().isEmpty());
}

// Removes the excess just before the cursor, where typed or pasted text has just ended, so that
// the older text after it survives. If the limit were 10, 13 characters with the cursor at 8 would
// lose positions 5 to 7, and the cursor would go to 5.
void FeedbackFormEx::CutExcessText(int length) {
  QString text = tx_content_->toPlainText();
  QTextCursor cursor = tx_content_->textCursor();
  const int excess = length - kMaxLength;
  const int end = cursor.position();
  // Clamped at 0 when fewer characters than the excess stand before the cursor; the truncation
  // below then removes the rest from the end.
  const int start = qMax(0, end - excess);
  text.remove(start, end - start);
  // Text set with the cursor near its start leaves an excess behind the
  // cursor; cutting only before it would change nothing and come back here.
  text.truncate(kMaxLength);
  tx_content_->setPlainText(text);
  // setPlainText puts the cursor at the start, so it is moved back to the place of the cut.
  // textCursor returns a copy, which takes effect only through setTextCursor.
  cursor = tx_content_->textCursor();
  cursor.setPosition(qMin(start, text.length()));
  tx_content_->setTextCursor(cursor);
}

void FeedbackFormEx::SlotSend() {
  ClientLogEvent event;
  event.type = "feedback";
  // Runs of spaces and line breaks become a single space, so a text of several lines is sent as
  // one line.
  event.content = tx_content_->toPlainText().simplified().toStdString();
  event.source = "Server";
  event.bizId = "0";
  SendClientLogEvent(event);
  ShowMsgBox(QObject::tr("RIGHT_CLASSROOM_MSG_BOX").toStdU16String(), MsgBoxCallback(),
             QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
             std::u16string(), false, false);
  close();
}

void FeedbackFormEx::SlotClose() { close(); }

// An open form is only activated, so text already typed into it is kept.
FeedbackFormEx* ShowFeedbackForm() {
  auto* window = qobject_cast<FeedbackFormEx*>(WindowRegistry::GetInstance().GetWindow(
      FeedbackFormEx::kClassName, FeedbackFormEx::kClassName));
  if (window != nullptr) {
    window->activateWindow();
    return window;
  }
  window = new FeedbackFormEx();
  window->Create();
  window->show();
  return window;
}
