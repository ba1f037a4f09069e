/*
 * Builds a shadowed pop-up with a title bar, a text page, an input page and a row of buttons, and
 * runs the caller's callbacks when the buttons are clicked. The constructor builds all the widgets
 * first, then connects the key relay and the title bar's event filter. Showing the pop-up darkens
 * the main window and centres on it; closing undoes the darkening. Return takes the same path as
 * the right button, and Escape closes without running a callback.
 */
#include "ui_kit/confirmation_pop_up_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/main_window_key_relay.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"

namespace {

const int kTitleHeight = 30;
const QSize kButtonSize(70, 28);

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

// Plain text keeps caller strings that contain markup from being rendered as rich text.
QLabel* MakeWrappedLabel(const QString& name, QWidget* parent) {
  QLabel* label = MakeLabel(name, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

ConfirmationPopUpForm::ConfirmationPopUpForm(QWidget* parent)
    : ConfirmationPopUpForm(kDefaultWidth, kDefaultHeight, parent) {}

ConfirmationPopUpForm::ConfirmationPopUpForm(int width, int height, QWidget* parent)
    : QWidget(parent), drag_(this) {
  // The window is larger than its panel; the transparent rim lets the shadow be seen instead of a
  // solid frame.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(width + 2 * kShadowMargin, height + 2 * kShadowMargin);
  BuildForm(width, height);
  // Lets Escape close the pop-up through the relay too, when this window does not receive the key
  // itself.
  connect(MainWindowKeyRelay::GetInstance(), &MainWindowKeyRelay::SignalKeyPressed, this,
          &ConfirmationPopUpForm::SlotKeyPressed);
  // Mouse events over the bar go to the bar, not to this window, so a filter has to pick them up.
  // BuildForm must have run, as it creates the bar.
  title_bar_->installEventFilter(this);
}

void ConfirmationPopUpForm::BuildForm(int width, int height) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("wid_main"));
  panel->setFixedSize(width, height);
  panel->move(kShadowMargin, kShadowMargin);
  FillWhite(panel);

  TitleBar title = MakeTitleBar(panel, QSize(0, kTitleHeight), QMargins(13, 0, 0, 0), 0);
  title_bar_ = title.bar;
  title_label_ = MakeLabel(QStringLiteral("lb_text_6"), title_bar_);
  title_label_->setTextFormat(Qt::PlainText);
  close_button_ = MakeButton(QStringLiteral("btn_close"), title_bar_);
  // Stays hidden unless the caller shows it through CloseButton().
  close_button_->hide();
  title.row->addWidget(title_label_, 1);
  title.row->addWidget(close_button_);

  auto* body = new QWidget(panel);
  body->setObjectName(QStringLiteral("wid_4"));
  stack_ = new QStackedWidget(body);
  stack_->setObjectName(QStringLiteral("stackedWidget"));
  // The order fixes the page indexes: text is 0, which ShowTextPage relies on, and input is 1.
  stack_->addWidget(BuildTextPage());
  stack_->addWidget(BuildInputPage());
  // The input page is the initial one; a plain question needs ShowTextPage.
  stack_->setCurrentIndex(1);
  auto* body_column = new QVBoxLayout(body);
  body_column->setContentsMargins(0, 0, 0, 0);
  body_column->setSpacing(0);
  body_column->addWidget(stack_, 1);
  // Must come after the title bar is made, because BuildButtonRow also connects close_button_.
  body_column->addWidget(BuildButtonRow());

  auto* panel_column = new QVBoxLayout(panel);
  panel_column->setContentsMargins(0, 0, 0, 0);
  panel_column->setSpacing(0);
  panel_column->addWidget(title_bar_);
  panel_column->addWidget(body, 1);

  ApplyShadowEffect(GetGreyShadowEffect(0.5), panel);
}

QWidget* ConfirmationPopUpForm::BuildTextPage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("wid_text_only"));
  headline_label_ = MakeWrappedLabel(QStringLiteral("lb_text_501"), page);
  content_label_ = MakeWrappedLabel(QStringLiteral("lb_text_362"), page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(19, 11, 19, 0);
  column->addWidget(headline_label_);
  column->addWidget(content_label_, 1);
  return page;
}

QWidget* ConfirmationPopUpForm::BuildInputPage() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("wid_text_with_le"));
  input_label_ = MakeLabel(QStringLiteral("lb_text_501"), page, QSize(0, 20));
  input_label_->setTextFormat(Qt::PlainText);
  input_edit_ = new QLineEdit(page);
  input_edit_->setObjectName(QStringLiteral("le_input_3"));
  input_edit_->setFixedHeight(30);
  input_edit_->setPlaceholderText(GetLiteralText("input_folder_name"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(22, 15, 22, 7);
  column->addWidget(input_label_);
  column->addWidget(input_edit_);
  column->addStretch();
  return page;
}

QWidget* ConfirmationPopUpForm::BuildButtonRow() {
  // Created without a parent; the body layout adopts it when BuildForm adds it.
  auto* row_widget = new QWidget();
  left_button_ = MakeButton(QStringLiteral("btn_confirmation_cancel"), row_widget, kButtonSize,
                            GetLiteralText("cancel"));
  // Shares its object name with the right button, so name-based style rules treat both alike. It
  // has no text and stays hidden until the caller sets it up.
  center_button_ = MakeButton(QStringLiteral("btn_confirmation_confirm"), row_widget, kButtonSize);
  center_button_->hide();
  right_button_ = MakeButton(QStringLiteral("btn_confirmation_confirm"), row_widget, kButtonSize,
                             GetLiteralText("confirm"));
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 12, 0, 12);
  row->setSpacing(15);
  row->addStretch();
  row->addWidget(left_button_);
  row->addWidget(center_button_);
  row->addWidget(right_button_);
  row->addStretch();
  connect(left_button_, &QPushButton::clicked, this, &ConfirmationPopUpForm::SlotBtnLeftClicked);
  connect(center_button_, &QPushButton::clicked, this,
          &ConfirmationPopUpForm::SlotBtnCenterClicked);
  connect(right_button_, &QPushButton::clicked, this, &ConfirmationPopUpForm::SlotBtnRightClicked);
  connect(close_button_, &QPushButton::clicked, this, &ConfirmationPopUpForm::SlotBtnCloseClicked);
  return row_widget;
}

void ConfirmationPopUpForm::SetTitle(const std::u16string& text) {
  title_label_->setText(Text(text));
}

void ConfirmationPopUpForm::SetHeadline(const std::u16string& text) {
  headline_label_->setText(Text(text));
}

void ConfirmationPopUpForm::HideHeadline() { headline_label_->hide(); }

void ConfirmationPopUpForm::SetContent(const std::u16string& text) {
  content_label_->setText(Text(text));
}

void ConfirmationPopUpForm::HideContent() { content_label_->hide(); }

void ConfirmationPopUpForm::SetContentObjectName(const QString& name) {
  SetObjectNameAndRefresh(content_label_, name);
}

void ConfirmationPopUpForm::SetInputLabel(const std::u16string& text) {
  input_label_->setText(Text(text));
}

void ConfirmationPopUpForm::SetInputPlaceholder(const std::u16string& text) {
  input_edit_->setPlaceholderText(Text(text));
}

void ConfirmationPopUpForm::ShowTextPage() { stack_->setCurrentIndex(0); }

void ConfirmationPopUpForm::SetLeftButtonText(const std::u16string& text) {
  left_button_->setText(Text(text));
}

void ConfirmationPopUpForm::SetCenterButtonText(const std::u16string& text) {
  center_button_->setText(Text(text));
}

void ConfirmationPopUpForm::SetRightButtonText(const std::u16string& text) {
  right_button_->setText(Text(text));
}

void ConfirmationPopUpForm::HideLeftButton() { left_button_->hide(); }

// Here the callback runs while the pop-up is still open, unlike the right button's callback.
void ConfirmationPopUpForm::SlotBtnLeftClicked() {
  if (left_callback_) {
    left_callback_();
  }
  close();
}

// The pop-up closes before the right callback runs; Qt deletes it only later,
// so the callback still runs on a live object.
void ConfirmationPopUpForm::SlotBtnRightClicked() {
  // Runs before closing, and whichever page is shown, as long as a callback is set.
  if (input_callback_) {
    input_callback_(input_edit_->text().toStdU16String());
  }
  // Closing first also means the main window's darkening is switched off before the callback runs;
  // a further pop-up opened there can switch it on again without this one undoing it.
  close();
  if (right_callback_) {
    right_callback_();
  }
}

// Does not close the pop-up: a callback that wants that has to close it itself.
void ConfirmationPopUpForm::SlotBtnCenterClicked() {
  if (center_callback_) {
    center_callback_();
  }
}

void ConfirmationPopUpForm::SlotBtnCloseClicked() { close(); }

// Only Escape is acted on here; Return confirms only through this window's own keyPressEvent.
void ConfirmationPopUpForm::SlotKeyPressed(int key) {
  if (key == Qt::Key_Escape) {
    close();
  }
}

void ConfirmationPopUpForm::showEvent(QShowEvent* event) {
  MainWindowSetBlack(true);
  // Without a main window the pop-up keeps the position it already has.
  if (QWidget* main_window = MainWindowOwner()) {
    CentreOnOwner(this, main_window);
  }
  QWidget::showEvent(event);
}

void ConfirmationPopUpForm::closeEvent(QCloseEvent* event) {
  // Undoes the call made in showEvent; without it the main window would stay dark after the pop-up
  // is gone.
  MainWindowSetBlack(false);
  QWidget::closeEvent(event);
}

void ConfirmationPopUpForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      close();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Also reached while typing in the input line, since QLineEdit lets Return go on to its
      // parent.
      SlotBtnRightClicked();
      break;
    default:
      break;
  }
  // Still valid after close(): WA_DeleteOnClose defers the deletion to the event loop.
  QWidget::keyPressEvent(event);
}

bool ConfirmationPopUpForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == title_bar_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        drag_.Press(static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseMove:
        drag_.Move(static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonRelease:
        drag_.Release();
        break;
      default:
        break;
    }
  }
  // The base filter returns false, so the bar still handles the mouse events that were passed to
  // the drag.
  return QWidget::eventFilter(watched, event);
}
