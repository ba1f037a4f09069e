#include "im/ui/emoji/label_emoji.h"

#include <QMouseEvent>

#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"

namespace {

constexpr int64_t kClickDelayUs = 50000;
const QColor kHighlight("#e7e7e7");

}  // namespace

LabelEmoji::LabelEmoji(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::NoFocus); }

void LabelEmoji::SetEmoji(const QString& tag, const QString& picture_path) {
  tag_ = tag;
  picture_path_ = picture_path;
}

// Off returns to the inherited palette without filling, so the cell looks as it
// did before the first hover.
void LabelEmoji::SetHighlighted(bool highlighted) {
  QPalette look;
  if (highlighted) {
    look = palette();
    look.setBrush(backgroundRole(), kHighlight);
  }
  setPalette(look);
  setAutoFillBackground(highlighted);
  highlighted_ = highlighted;
}

void LabelEmoji::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    SetHighlighted(false);
    PostClick();
  } else if (event->button() == Qt::RightButton) {
    emit SignalRClicked();
  }
}

void LabelEmoji::enterEvent(QEvent* event) {
  SetHighlighted(true);
  QLabel::enterEvent(event);
}

void LabelEmoji::leaveEvent(QEvent* event) {
  SetHighlighted(false);
  QLabel::leaveEvent(event);
}

void LabelEmoji::closeEvent(QCloseEvent* event) {
  SetHighlighted(false);
  QLabel::closeEvent(event);
}

// The delay runs on the API task thread; the signal itself is sent back on the
// GUI thread, where the cell is deleted, so its lifetime flag is tested on the
// same thread that may end it.
void LabelEmoji::PostClick() {
  PostDelayedTask(
      kThreadApi,
      WeakOnGui(*this, [this, tag = tag_, path = picture_path_] { emit SignalClicked(tag, path); }),
      kClickDelayUs);
}
