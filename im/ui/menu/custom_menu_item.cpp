/*
 * Shows one menu entry as a framed label and reports a left press with the entry's id. Texts are
 * stored by state, and SetState swaps the label's text among them. Hovering changes the object
 * names of frame and label, which is how the style sheet gives them another look.
 */
#include "im/ui/menu/custom_menu_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui_kit/style_refresh.h"

namespace {

constexpr int kItemHeight = 30;
constexpr int kTextLeftMargin = 14;

}  // namespace

CustomMenuItem::CustomMenuItem(int id, const std::wstring& text, ClickCallback callback,
                               QWidget* parent)
    : QWidget(parent), id_(id), callback_(std::move(callback)) {
  if (objectName().isEmpty()) {
    setObjectName("QMenuItemUI");
  }
  setWindowTitle("Form");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("fr_main");
  auto* inner = new QHBoxLayout(frame_);
  inner->setSpacing(0);
  inner->setContentsMargins(kTextLeftMargin, 0, 0, 0);
  label_ = new QLabel(frame_);
  label_->setObjectName("lb_action_name");
  // Without this QLabel guesses the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  label_->setTextFormat(Qt::PlainText);
  inner->addWidget(label_);
  outer->addWidget(frame_);

  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(kItemHeight);
  label_->setText(QString::fromStdWString(text));
  // Kept under state 0 so that SetState(0) can bring the normal text back.
  texts_[0] = text;
  SetLook(false);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

// Only stores the text. A new text for the state now shown appears after a change to another state
// and back, since SetState returns early for the current one.
void CustomMenuItem::SetStateText(int state, const std::wstring& text) { texts_[state] = text; }

void CustomMenuItem::SetState(int state) {
  if (state == state_) {
    return;
  }
  const auto found = texts_.find(state);
  if (found == texts_.end()) {
    return;
  }
  label_->setText(QString::fromStdWString(found->second));
  // Changed together with the label and not before the lookup, so GetState matches the text on
  // show.
  state_ = state;
}

QString CustomMenuItem::GetText() const { return label_->text(); }

void CustomMenuItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && callback_) {
    callback_(id_);
  }
}

void CustomMenuItem::enterEvent(QEvent* event) {
  SetLook(true);
  QWidget::enterEvent(event);
}

void CustomMenuItem::leaveEvent(QEvent* event) {
  SetLook(false);
  QWidget::leaveEvent(event);
}

void CustomMenuItem::SetLook(bool hover) {
  SetObjectNameAndRefresh(frame_, hover ? "fr_menu_item_hover" : "fr_3");
  SetObjectNameAndRefresh(label_, hover ? "lb_text_28" : "lb_text_710");
}
