/*
 * Lists coursewares in a pop-up and reports which one is picked or deleted. list_ holds the
 * records from oldest to newest choice, and the rows are built from it in reverse, so the latest
 * stands on top. Adding, replacing or picking rebuilds the rows, which makes old row pointers
 * useless and is why current_ is reset first. Mouse events reach the rows through an event filter
 * set on each of them.
 */
#include "classroom/ui/board/pop_select_form_ex.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "classroom/ui/board/pop_courseware_item_form_ex.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/pop_up_focus.h"

namespace {

constexpr int kPopCaretWidth = 17;
constexpr int kPopCaretHeight = 12;
constexpr int kPopFrameExtra = 77;
constexpr int kPopOuterExtra = 17;

}  // namespace

PopSelectFormEx::PopSelectFormEx(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 4, 6, 8);
  auto* caret_row = new QHBoxLayout;
  caret_row->setSpacing(0);
  caret_row->addSpacing(86);
  caret_ = new QLabel;
  caret_->setObjectName("label");
  caret_->setFixedSize(kPopCaretWidth, kPopCaretHeight);
  caret_->setFocusPolicy(Qt::NoFocus);
  caret_row->addWidget(caret_);
  caret_row->addStretch();
  outer->addLayout(caret_row);
  frame_ = new QFrame;
  frame_->setFocusPolicy(Qt::NoFocus);
  frame_->setFrameShape(QFrame::NoFrame);
  frame_->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame_);
  auto* column = new QVBoxLayout(frame_);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 16);
  auto* head = new QVBoxLayout;
  head->setSpacing(0);
  head->setContentsMargins(24, 0, 24, 0);
  lb_title_ = new QLabel(QObject::tr("POP_SELECT_LB_TITLE"));
  lb_title_->setFixedHeight(48);
  head->addWidget(lb_title_);
  auto* separator = new QLabel;
  separator->setFixedHeight(1);
  head->addWidget(separator);
  column->addLayout(head);
  layout_items_ = new QVBoxLayout;
  layout_items_->setSpacing(0);
  column->addLayout(layout_items_);
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 51), frame_);
  frame_->setObjectName("fr_1");
  separator->setObjectName("lb_seprator_4");
  lb_title_->setObjectName("lb_text_4");
  setFixedWidth(kWidth);
  FitHeight(0);
}

bool PopSelectFormEx::AddCourseware(const BaseCoursewareInfo& info) {
  // The rows in the layout are counted, not the records. At the limit a message is shown and the
  // list stays as it was.
  if (layout_items_->count() >= kMaxCoursewares) {
    ShowTimedMsgBox(QObject::tr("CLASSROOM_OVER_MAX_PPT_NUM_MSGBOX").toStdU16String(),
                    QObject::tr("COMMON_HINT").toStdU16String(), kMessageSeconds);
    return false;
  }
  current_ = nullptr;
  list_.push_back(info);
  // -1 stands for no chosen row, so adding a courseware does not select it.
  BuildRows(-1);
  return true;
}

void PopSelectFormEx::SetCoursewareList(const std::list<BaseCoursewareInfo>& list) {
  list_ = list;
  // The board panel names the shown courseware right after; until then none is chosen.
  current_ = nullptr;
  BuildRows(-1);
}

std::u16string PopSelectFormEx::SelectCoursewareById(int id) {
  for (const BaseCoursewareInfo& info : list_) {
    if (info.id == id) {
      // The copy is needed because SelectCourseware erases the very element info refers to. The
      // loop must also end here, as its iterator is no longer valid.
      const BaseCoursewareInfo copy = info;
      SelectCourseware(copy);
      return copy.title;
    }
  }
  return std::u16string();
}

void PopSelectFormEx::Clear() {
  RemoveRows();
  list_.clear();
  current_ = nullptr;
  FitHeight(0);
}

BaseCoursewareInfo PopSelectFormEx::GetFirstCourseware() const {
  return list_.empty() ? BaseCoursewareInfo() : list_.front();
}

std::list<PopCoursewareItemFormEx*> PopSelectFormEx::Rows() const {
  std::list<PopCoursewareItemFormEx*> rows;
  for (int i = 0; i < layout_items_->count(); ++i) {
    if (auto* row = qobject_cast<PopCoursewareItemFormEx*>(layout_items_->itemAt(i)->widget())) {
      rows.push_back(row);
    }
  }
  return rows;
}

// Moves the record to the end of the list, which is the top of the pop-up. With 1, 2, 3 listed the
// rows read 3, 2, 1; picking 1 makes the list 2, 3, 1 and the rows 1, 3, 2.
void PopSelectFormEx::SelectCourseware(const BaseCoursewareInfo& info) {
  current_ = nullptr;
  EraseById(info.id);
  list_.push_back(info);
  BuildRows(info.id);
}

bool PopSelectFormEx::EraseById(int id) {
  for (auto it = list_.begin(); it != list_.end(); ++it) {
    if (it->id == id) {
      list_.erase(it);
      return true;
    }
  }
  return false;
}

void PopSelectFormEx::RemoveRows() {
  // Rows() returns a separate list, so taking rows out of the layout does not disturb the loop.
  // Deletion is deferred because this can run inside an event of one of these rows.
  for (PopCoursewareItemFormEx* row : Rows()) {
    layout_items_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
}

void PopSelectFormEx::BuildRows(int chosen_id) {
  RemoveRows();
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    auto* row = new PopCoursewareItemFormEx(this);
    row->SetInfo(*it);
    // Without the filter the row would neither light up under the mouse nor react to a press.
    row->installEventFilter(this);
    layout_items_->addWidget(row);
    connect(row, &PopCoursewareItemFormEx::SignalBtnDeleteClicked, this,
            &PopSelectFormEx::SlotOnDeleteCoursewareItem);
    if (chosen_id != -1 && it->id == chosen_id) {
      row->SetChosen(true);
      row->SetSelected();
      current_ = row;
    }
  }
  FitHeight(static_cast<int>(list_.size()));
}

// Three rows give a frame of 48 * 3 + 77 = 221 pixels and a pop-up of 238. Call it whenever the
// number of rows changes, since both heights are fixed.
void PopSelectFormEx::FitHeight(int rows) {
  frame_->setFixedHeight(PopCoursewareItemFormEx::kHeight * rows + kPopFrameExtra);
  setFixedHeight(frame_->height() + kPopOuterExtra);
}

// Takes out only the row that sent the signal, so the others keep their chosen mark. Deleting the
// chosen row leaves none chosen. The signal goes out last, when list and height already agree.
void PopSelectFormEx::SlotOnDeleteCoursewareItem() {
  auto* row = qobject_cast<PopCoursewareItemFormEx*>(sender());
  if (row == nullptr) {
    return;
  }
  const BaseCoursewareInfo info = row->GetInfo();
  EraseById(info.id);
  if (row == current_) {
    current_ = nullptr;
  }
  layout_items_->removeWidget(row);
  row->hide();
  row->deleteLater();
  FitHeight(static_cast<int>(list_.size()));
  emit SignalDeleteCourseware(info.id);
}

bool PopSelectFormEx::eventFilter(QObject* watched, QEvent* event) {
  auto* row = qobject_cast<PopCoursewareItemFormEx*>(watched);
  if (row != nullptr) {
    switch (event->type()) {
      case QEvent::Enter:
        // The chosen row keeps its highlight, so entering and leaving change only the others.
        if (!row->IsChosen()) {
          row->SetHighlighted(true);
        }
        break;
      case QEvent::Leave:
        if (!row->IsChosen()) {
          row->SetHighlighted(false);
        }
        break;
      case QEvent::MouseButtonPress: {
        // A copy, because a slot of the signal may itself rebuild the rows.
        const BaseCoursewareInfo info = row->GetInfo();
        emit SignalCoursewareIsSelected(info);
        // The row goes with the rebuild: nothing of it is touched after this.
        SelectCourseware(info);
        close();
        // Stops the press here, as the row it was meant for is already on its way out.
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PopSelectFormEx::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Closing only hides the pop-up, so its list is still there the next time it is shown.
  close();
}

void PopSelectFormEx::paintEvent(QPaintEvent* event) {
  QPixmap caret(kPopCaretWidth, kPopCaretHeight);
  caret.fill(Qt::transparent);
  QPainter painter(&caret);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::white);
  QPainterPath path;
  path.moveTo(0, kPopCaretHeight);
  path.lineTo(kPopCaretWidth, kPopCaretHeight);
  // The tip sits at 8.5, half of 17, above a base along the lower edge, giving a white triangle
  // that points up.
  path.lineTo(kPopCaretWidth / 2.0, 0);
  path.closeSubpath();
  painter.drawPath(path);
  // The painter has to let go of the pixmap before the label takes it.
  painter.end();
  caret_->setPixmap(caret);
  caret_->raise();
  PaintStyleSheetBackground(this);
  QWidget::paintEvent(event);
}

void PopSelectFormEx::showEvent(QShowEvent* event) {
  // Focus must be taken on showing, or focusOutEvent would not come and a click elsewhere would
  // leave the pop-up open.
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}
