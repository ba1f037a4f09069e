/*
 * Builds a frameless panel whose parts are all made in BuildForm and filled by the constructor,
 * after which the setters may change them. Cancel and confirm go through Answer, which tells the
 * callback and then closes; the close button closes without an answer. Each of these ways ends in
 * closeEvent, which lifts the darkening of the main window.
 */
#include "ui_kit/hint_form_ex.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/main_window_access.h"
#include "ui_kit/widget_factory.h"

namespace {

const QSize kHintButtonSize(70, 28);

// An empty text hides the button and leaves its old text and width as they were.
void SetButton(QPushButton* button, const std::u16string& text, int width) {
  button->setVisible(!text.empty());
  if (!text.empty()) {
    button->setText(QString::fromStdU16String(text));
    button->setFixedWidth(width);
  }
}

}  // namespace

HintFormEx::HintFormEx(int width, int /*height*/, const QString& title, const QString& text,
                       bool darken, const AnswerCallback& callback, bool show_cancel,
                       QWidget* parent)
    : QWidget(parent), callback_(callback) {
  // windowType() carries over the kind of window the widget already is, as setWindowFlags replaces
  // all flags.
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | windowType());
  setWindowState(Qt::WindowActive);
  // Creates the labels and buttons that the lines below write to, so it has to come first.
  BuildForm(width);
  FillWhite(this);
  if (darken) {
    // Done only at construction, so showing the panel again after a close does not darken the main
    // window by itself.
    MainWindowSetBlack(true);
  }
  text_label_->setText(text);
  title_label_->setText(title);
  cancel_button_->setVisible(show_cancel);
  // Every caller's panel ends at the one size; the title bar keeps the width given.
  setFixedSize(kWidth, kHeight);
}

void HintFormEx::BuildForm(int width) {
  TitleBar title = MakeTitleBar(this, QSize(width, kTitleHeight), QMargins(20, 0, 20, 0), 0);
  title_label_ =
      MakeLabel(QStringLiteral("lb_text_6"), title.bar, QSize(), QObject::tr("COMMON_HINT"));
  // Shown literally, so that a title with angle brackets is not read as markup.
  title_label_->setTextFormat(Qt::PlainText);
  close_button_ = MakeButton(QStringLiteral("btn_close_type_1"), title.bar, QSize(18, 18));
  title.row->addWidget(title_label_, 1);
  title.row->addWidget(close_button_);

  text_label_ = MakeLabel(QStringLiteral("lb_text_21"), this);
  text_label_->setWordWrap(true);
  text_label_->setTextFormat(Qt::PlainText);
  auto* text_row = new QHBoxLayout();
  text_row->setContentsMargins(20, 0, 18, 0);
  text_row->addWidget(text_label_);

  auto* content = new QVBoxLayout();
  // Null while no maker is registered; the panel then works with its text and buttons alone.
  tip_form_ = HintTipForm::Make();
  if (tip_form_ != nullptr) {
    // The space under the title bar: 206 - 40 = 166 high. Adding the form to the layout also makes
    // it a child of the panel.
    tip_form_->setFixedSize(kWidth, kHeight - kTitleHeight);
    content->addWidget(tip_form_);
  }

  cancel_button_ = MakeButton(QStringLiteral("btn_confirmation_cancel"), this, kHintButtonSize,
                              QObject::tr("COMMON_CANCEL"));
  confirm_button_ = MakeButton(QStringLiteral("btn_confirmation_confirm"), this, kHintButtonSize,
                               QObject::tr("COMMON_CONFIRM"));
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(10);
  buttons->setContentsMargins(0, 0, 20, 0);
  // The stretch pushes both buttons to the right edge.
  buttons->addStretch();
  buttons->addWidget(cancel_button_);
  buttons->addWidget(confirm_button_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 20);
  column->setSpacing(0);
  column->addWidget(title.bar);
  column->addLayout(text_row);
  // The stretch factor gives this part the spare height, which keeps the buttons at the bottom
  // even when it is empty.
  column->addLayout(content, 1);
  column->addLayout(buttons);

  connect(close_button_, &QPushButton::clicked, this, &HintFormEx::SlotClose);
  connect(cancel_button_, &QPushButton::clicked, this, &HintFormEx::SlotCancel);
  connect(confirm_button_, &QPushButton::clicked, this, &HintFormEx::SlotConfirm);
}

// Turns the panel over to the embedded form: its answers go to this callback and not to the one
// given at construction, and the panel's own text and buttons make way.
void HintFormEx::SetTipFormCallback(const HintTipForm::ConfirmCallback& callback) {
  setStyle(style());
  if (tip_form_ != nullptr) {
    tip_form_->SetConfirmCallback(callback);
  }
  text_label_->setFixedSize(0, 0);
  cancel_button_->hide();
  confirm_button_->hide();
}

void HintFormEx::SetTitleText(const QString& text) { title_label_->setText(text); }

void HintFormEx::SetContentText(const QString& text) { text_label_->setText(text); }

void HintFormEx::SetCancelButton(const std::u16string& text, int width) {
  SetButton(cancel_button_, text, width);
}

void HintFormEx::SetConfirmButton(const std::u16string& text, int width) {
  SetButton(confirm_button_, text, width);
}

void HintFormEx::SetCancelVisible(bool visible) { cancel_button_->setVisible(visible); }

void HintFormEx::SetConfirmVisible(bool visible) { confirm_button_->setVisible(visible); }

void HintFormEx::SlotClose() { close(); }

void HintFormEx::SlotCancel() { Answer(1); }

void HintFormEx::SlotConfirm() { Answer(0); }

void HintFormEx::Answer(int answer) {
  if (callback_) {
    // Runs before the close, so the callback still finds the panel open.
    callback_(answer);
  }
  close();
}

void HintFormEx::closeEvent(QCloseEvent* event) {
  // Undone whether or not this panel darkened the window.
  MainWindowSetBlack(false);
  event->accept();
}
