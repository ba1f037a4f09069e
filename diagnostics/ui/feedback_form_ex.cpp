/*
 * Builds the feedback window and sends what is typed in it as one log event. The constructor
 * creates the widgets through BuildForm, and InitWindow then sizes, labels and connects them, so
 * it relies on the pointers BuildForm has set. From there each text change passes through
 * SlotTextEditChanged, which holds the text to the limit and decides whether it can be submitted,
 * and SlotSend reads the editor once more, reports the text and closes the window.
 * ShowFeedbackForm is the entry point and reuses a window that is already registered.
 */
#include "diagnostics/ui/feedback_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/client_log_event.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kShadowLeft = 16;
constexpr int kShadowTop = 12;

}  // namespace

FeedbackFormEx::FeedbackFormEx() : BaseWindow(nullptr) { BuildForm(); }

void FeedbackFormEx::BuildForm() {
  wid_main_ = new QWidget(this);
  wid_main_->setObjectName("wid_1");
  FillWhite(wid_main_);
  auto* main_layout = new QVBoxLayout(wid_main_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);

  const TitleBar title = MakeTitleBar(wid_main_, QSize(420, 40), QMargins(15, 0, 15, 0), 0);
  QLabel* lab_title =
      MakeLabel("lb_text_302", title.bar, QSize(100, 20), GetLiteralText("feedback"));
  btn_close_ = MakeButton("btn_close_type_1", title.bar, QSize(16, 16));
  title.row->addWidget(lab_title);
  title.row->addStretch();
  title.row->addWidget(btn_close_);
  main_layout->addWidget(title.bar);

  auto* tip_row = new QHBoxLayout();
  tip_row->setSpacing(6);
  tip_row->setContentsMargins(0, 25, 0, 15);
  QLabel* lab_tip =
      MakeLabel("lb_text_370", wid_main_, QSize(354, 20), GetLiteralText("feedback_improve"));
  tip_row->addStretch();
  tip_row->addWidget(lab_tip);
  tip_row->addStretch();
  main_layout->addLayout(tip_row);

  auto* content_row = new QHBoxLayout();
  tx_content_ = new QTextEdit(wid_main_);
  tx_content_->setObjectName("tx_advice_content2");
  tx_content_->setFixedSize(354, 150);
  // Pasted formatted text arrives as plain text, so what the teacher sees matches what toPlainText
  // counts and sends.
  tx_content_->setAcceptRichText(false);
  content_row->addStretch();
  content_row->addWidget(tx_content_);
  content_row->addStretch();
  main_layout->addLayout(content_row);

  // The rows around this empty label ask for 40 + 60 + 150 + 80 = 330 of the panel's 350 pixels;
  // the label takes up the remaining 20.
  main_layout->addWidget(new QLabel(wid_main_));

  auto* submit_row = new QHBoxLayout();
  submit_row->setSpacing(30);
  submit_row->setContentsMargins(0, 16, 0, 20);
  btn_submit_ = MakeButton("btn_15", wid_main_, QSize(128, 44));
  submit_row->addStretch();
  submit_row->addWidget(btn_submit_);
  submit_row->addStretch();
  main_layout->addLayout(submit_row);
}

void FeedbackFormEx::InitWindow() {
  setWindowTitle(QObject::tr("FEEDBACK_WINDOW_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The window is the panel and room for its shadow, and no more: a bigger
  // translucent window shows an unpainted band where no compositor runs.
  wid_main_->setFixedSize(420, 350);
  // No layout holds the panel in the window, so its place and the window size below must be kept
  // in step by hand: 16 + 420 + 16 = 452 wide and 12 + 350 + 16 = 378 high.
  wid_main_->move(kShadowLeft, kShadowTop);
  setFixedSize(kShadowLeft + 420 + kShadowLeft, kShadowTop + 350 + kShadowLeft);
  // The editor starts out empty and textChanged has not fired yet, so the button has to be
  // disabled here.
  btn_submit_->setEnabled(false);
  btn_submit_->setText(GetLiteralText("submit_opinion"));
  connect(btn_close_, &QPushButton::clicked, this, &FeedbackFormEx::SlotClose);
  connect(btn_submit_, &QPushButton::clicked, this, &FeedbackFormEx::SlotSend);
  connect(tx_content_, &QTextEdit::textChanged, this, &FeedbackFormEx::SlotTextEditChanged);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_main_);
  tx_content_->setPlaceholderText(QObject::tr("FEEDBACK_CONTENT_TIPS"));
  tx_content_->setContextMenuPolicy(Qt::NoContextMenu);
  // The scroll bar is a widget with a context menu of its own, which the editor's policy does not
  // cover.
  tx_content_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
}

void FeedbackFormEx::SlotTextEditChanged() {
  const int length = tx_content_->toPlainText().length();
  if (length > kMaxLength) {
    CutExcessText(length);
  }
  // The text is read again because CutExcessText may just have replaced it. Text made up of
  // whitespace alone leaves the button disabled.
  btn_submit_->setEnabled(!tx_content_->toPlainText().trimmed().isEmpty());
}

// Removes as many characters before the cursor as the text is too long, since typed or pasted text
// ends at the cursor. With 1003 characters and the cursor at 503, excess is 3, characters 500 to
// 502 go and the cursor returns to 500.
void FeedbackFormEx::CutExcessText(int length) {
  QString text = tx_content_->toPlainText();
  QTextCursor cursor = tx_content_->textCursor();
  const int excess = length - kMaxLength;
  const int end = cursor.position();
  const int start = qMax(0, end - excess);
  text.remove(start, end - start);
  // Text set with the cursor near its start leaves an excess behind the
  // cursor; cutting only before it would change nothing and come back here.
  text.truncate(kMaxLength);
  // This emits textChanged and so re-enters SlotTextEditChanged. The text is within the limit by
  // now, which ends the recursion after one level.
  tx_content_->setPlainText(text);
  // setPlainText puts the cursor back at the start, so it is fetched anew and moved to where the
  // cut was made; qMin keeps the position inside the shortened text.
  cursor = tx_content_->textCursor();
  cursor.setPosition(qMin(start, text.length()));
  tx_content_->setTextCursor(cursor);
}

void FeedbackFormEx::SlotSend() {
  ClientLogEvent event;
  event.type = "feedback";
  // simplified() trims the ends and turns each run of whitespace, line breaks included, into one
  // space: "a\n\n b" is sent as "a b".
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

FeedbackFormEx* ShowFeedbackForm() {
  // The class name serves as both class and id, so there is one registry entry to find.
  // qobject_cast passes a null result through, which leads to a new window.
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
