/*
 * Builds the question box and makes sure its answer is reported once, however it is closed. The
 * buttons and Escape store an answer and call close(), the timer calls close() directly, and
 * closeEvent is the one place that runs the callback. The content setters build on each other: the
 * alert form extends the headline form, and both the headline and three-button forms go through
 * SetContent.
 */
#include "ui_kit/msg_box.h"

#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/dialog_look.h"
#include "ui_kit/elided_label.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

QLabel* NewPlainLabel(const char* object_name, QWidget* parent) {
  auto* label = new ElidedLabel(parent);
  label->setObjectName(QString::fromLatin1(object_name));
  // Callers put other users' names and messages in these texts.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

MsgBox::MsgBox(QWidget* parent) : QDialog(parent), drag_(this) {
  BuildForm();
  setFixedSize(kWidth, kHeight);
  dialog_look::SetTitleAndIcon(this);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  // The box has no system frame, so the margin around the shadow frame has to be see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  // Stays hidden unless SetContentThreeButtons supplies a text for it.
  other_button_->hide();
  connect(ok_button_, &QPushButton::clicked, this, &MsgBox::SlotOkOperate);
  connect(cancel_button_, &QPushButton::clicked, this, &MsgBox::SlotCancelOperate);
  connect(other_button_, &QPushButton::clicked, this, &MsgBox::SlotOtherOperate);
  // The close button shares the cancel slot, so both report the same answer.
  connect(close_button_, &QPushButton::clicked, this, &MsgBox::SlotCancelOperate);
  connect(&timer_, &QTimer::timeout, this, &MsgBox::timeOver);
}

void MsgBox::BuildForm() {
  frame_ = dialog_look::AddShadowFrame(this, QMargins(6, 4, 6, 8));
  auto* column = new QVBoxLayout(frame_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  title_bar_ = dialog_look::NewTitleBar(frame_, 40, &title_label_);
  close_button_ = MakeButton("btn_close_type_1", title_bar_, QSize(18, 18));
  // The cast relies on NewTitleBar giving the bar a QHBoxLayout; another layout type there would
  // make this undefined behaviour.
  auto* title_row = static_cast<QHBoxLayout*>(title_bar_->layout());
  title_row->addStretch();
  title_row->addWidget(close_button_);
  column->addWidget(title_bar_);

  auto* headline_row = new QHBoxLayout();
  headline_row->setContentsMargins(23, 10, 20, 0);
  icon_label_ = NewPlainLabel("lb_exclamation", frame_);
  headline_label_ = NewPlainLabel("lb_top_title", frame_);
  headline_row->addWidget(icon_label_);
  headline_row->addWidget(headline_label_, 1);
  column->addLayout(headline_row);

  auto* text_row = new QHBoxLayout();
  text_row->setContentsMargins(23, 0, 20, 0);
  text_label_ = NewPlainLabel("lb_text_3", frame_);
  text_label_->setWordWrap(true);
  text_label_->setMaximumHeight(190);
  text_row->addWidget(text_label_);
  // The stretch factor gives this row the spare height, which keeps the headline at the top and
  // the buttons at the bottom.
  column->addLayout(text_row, 1);

  auto* button_row = new QHBoxLayout();
  button_row->setSpacing(13);
  const QSize button_size(70, 28);
  cancel_button_ = MakeButton("btn_msgbox_cancel_1", frame_, button_size, QStringLiteral("取消"));
  ok_button_ = MakeButton("btn_msgbox_ok_1", frame_, button_size, QStringLiteral("确定"));
  // Shares the OK button's object name, so the same style rules apply to both.
  other_button_ = MakeButton("btn_msgbox_ok_1", frame_, button_size);
  button_row->addStretch();
  button_row->addWidget(cancel_button_);
  button_row->addWidget(ok_button_);
  button_row->addWidget(other_button_);
  button_row->addSpacerItem(new QSpacerItem(20, 15, QSizePolicy::Fixed, QSizePolicy::Fixed));
  column->addLayout(button_row);
  column->addSpacing(12);
}

void MsgBox::SetContent(const QString& title, const QString& text, const QString& ok_text,
                        const QString& cancel_text, bool show_close) {
  title_label_->setText(title);
  text_label_->setText(text);
  // An empty OK text leaves the present caption in place, whereas an empty cancel text below
  // removes the whole button.
  if (!ok_text.isEmpty()) {
    ok_button_->setText(ok_text);
  }
  cancel_button_->setText(cancel_text);
  cancel_button_->setHidden(cancel_text.isEmpty());
  close_button_->setVisible(show_close);
  ok_button_->setFocus(Qt::OtherFocusReason);
  // Must come last, as it measures the text set above.
  dialog_look::GrowToFitText(this, text_label_);
}

void MsgBox::SetContentThreeButtons(const QString& title, const QString& text,
                                    const QString& ok_text, const QString& cancel_text,
                                    const QString& other_text) {
  SetContent(title, text, ok_text, cancel_text, true);
  other_button_->setText(other_text);
  other_button_->setHidden(other_text.isEmpty());
}

void MsgBox::SetHeadlineContent(const QSize& size, const QString& title, const QString& text,
                                const QString& ok_text, const QString& cancel_text,
                                const QString& headline) {
  // Set before SetContent, so that GrowToFitText works with the caller's size and not the default
  // 400 x 150.
  setFixedSize(size);
  icon_label_->hide();
  QFont font(QStringLiteral("Microsoft YaHei"), 12);
  font.setBold(true);
  headline_label_->setFont(font);
  headline_label_->setText(headline);
  // Passes the close button's present state back in, leaving it unchanged. isHidden is used
  // because isVisible would also be false while the box itself has not been shown yet.
  SetContent(title, text, ok_text, cancel_text, !close_button_->isHidden());
}

void MsgBox::SetAlertContent(const QSize& size, const QString& title, const QString& text,
                             const QString& ok_text, const QString& cancel_text,
                             const QString& /*unused_text*/, const QString& headline) {
  // Runs first because it hides the icon, which is shown again below.
  SetHeadlineContent(size, title, text, ok_text, cancel_text, headline);
  icon_label_->setFixedSize(20, 20);
  SetStylePropertyAndRefresh(icon_label_, "alert", true);
  icon_label_->show();
}

void MsgBox::StartTimer(int seconds) { timer_.start(seconds * 1000); }

void MsgBox::SlotOkOperate() { CloseWithAnswer(kMsgBoxOk); }

void MsgBox::SlotCancelOperate() { CloseWithAnswer(kMsgBoxCancel); }

void MsgBox::SlotOtherOperate() { CloseWithAnswer(kMsgBoxOther); }

void MsgBox::timeOver() {
  // The QTimer repeats by default, so it is stopped before the box closes. No answer is stored
  // here: answer_ keeps its initial cancel value, which FinalAnswer turns into OK when there is no
  // cancel button.
  timer_.stop();
  close();
}

// Reached in two ways. Escape arrives with closing_ false and goes through close();
// QDialog::closeEvent then calls reject() again with closing_ true, and that call hides the
// dialog. Without the flag the second call would start another close instead of hiding the box.
void MsgBox::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  CloseWithAnswer(kMsgBoxCancel);
}

void MsgBox::CloseWithAnswer(int answer) {
  // Stored before close(), since closeEvent reads it through FinalAnswer.
  answer_ = answer;
  close();
}

// Without a cancel button every way out counts as OK, except the third button.
int MsgBox::FinalAnswer() const {
  // With cancel hidden, a stored 1 becomes 0 while 2 stays 2. isHidden tests whether the button
  // itself was hidden, so the result does not depend on the box being on screen.
  if (!cancel_button_->isHidden()) {
    return answer_;
  }
  return answer_ == kMsgBoxOther ? kMsgBoxOther : kMsgBoxOk;
}

void MsgBox::closeEvent(QCloseEvent* event) {
  if (!answered_ && callback_) {
    // Set before the callback runs, so a callback that closes the box again does not get a second
    // answer.
    answered_ = true;
    // Runs while the box still exists and before the base class hides it, so a modal caller gets
    // its callback before exec returns.
    callback_(FinalAnswer());
  }
  closing_ = true;
  QDialog::closeEvent(event);
  // Still valid here: Qt carries out WA_DeleteOnClose after the close event has been handled.
  closing_ = false;
}

// A frameless window has no system title bar to drag, so the three mouse handlers pass the drag to
// drag_.
void MsgBox::mousePressEvent(QMouseEvent* event) { drag_.Press(event); }

void MsgBox::mouseMoveEvent(QMouseEvent* event) { drag_.Move(event); }

void MsgBox::mouseReleaseEvent(QMouseEvent* /*event*/) { drag_.Release(); }
