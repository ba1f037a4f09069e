/*
 * Builds a small frameless form and sends its text as the course's summary. A click takes a ticket
 * from answers_ and calls add_course_summary; the answer returns through the GUI queue to
 * OnSummaryAnswer, which ignores it unless the ticket is still current. Code 0 leads through
 * SignalCloseWin to close(), and any other code leaves the form open. ShowSummaryWindow reuses the
 * registered window where it can and moves it to the new course.
 */
#include "lesson/window/ui/class_online_summary_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/queued_on_gui.h"
#include "foundation/window_class_names.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/after_lesson_windows.h"
#include "lesson/window/ui/notice_parts.h"
#include "lesson/window/ui/registered_window.h"
#include "ui_kit/message_facade.h"

namespace {

// Left and right margins of the rows inside the card.
constexpr int kRowLeft = 20;
constexpr int kRowRight = 22;

QHBoxLayout* MarginRow(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(kRowLeft, 0, kRowRight, 0);
  row->addWidget(widget);
  return row;
}

}  // namespace

// Only the course is stored here. InitWindow creates the widgets, so field_ and ok_ are null until
// it has run.
ClassOnlineSummaryWindow::ClassOnlineSummaryWindow(uint64_t course_id, QWidget* parent)
    : BaseWindow(parent), course_id_(course_id) {}

std::u16string ClassOnlineSummaryWindow::GetWindowClassName() const {
  return window_class_names::kClassOnlineSummaryWindow;
}

// The id doesn't contain the course, so one window serves all courses and GetSummaryWindow can
// find it by name alone.
std::u16string ClassOnlineSummaryWindow::GetWindowId() const {
  return window_class_names::kClassOnlineSummaryWindow;
}

void ClassOnlineSummaryWindow::InitWindow() {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QObject::tr("CLASS_ONLINE_SUMMARY_WINDOW_TITLE"));
  setFixedSize(kWidth, kHeight);

  auto* outer = new QVBoxLayout(this);
  // Leaves the edge of the window free for the shadow rings of paintEvent; the translucent
  // background lets the desktop show through them.
  outer->setContentsMargins(9, 9, 9, 9);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_16");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(15);

  auto* title = new QFrame(frame);
  title->setObjectName("fr_title");
  title->setFixedHeight(40);
  auto* title_row = new QHBoxLayout(title);
  title_row->setContentsMargins(kRowLeft, 0, kRowRight, 0);
  title_row->addWidget(
      MakeNamedLabel("lb_text_6", QObject::tr("CLASS_ONLINE_SUMMARY_WINDOW_LB_TITLE"), title));
  column->addWidget(title);

  auto* tips = new QVBoxLayout;
  tips->setContentsMargins(kRowLeft, 0, kRowRight, 0);
  tips->setSpacing(2);
  tips->addWidget(
      MakeNamedLabel("lb_text_3", QObject::tr("CLASS_ONLINE_SUMMARY_WINDOW_LB_TIPS"), frame));
  tips->addWidget(
      MakeNamedLabel("lb_text_3", QObject::tr("CLASS_ONLINE_SUMMARY_WINDOW_LB_TIPS1"), frame));
  column->addLayout(tips);

  field_ = new QLineEdit(frame);
  field_->setObjectName("le_class_input_sumary");
  field_->setFixedHeight(32);
  // The limit counts UTF-16 units, while the request carries UTF-8: 224 Chinese characters of
  // three bytes each make 672 bytes.
  field_->setMaxLength(kMaxLength);
  field_->setPlaceholderText(QObject::tr("CLASS_ONLINE_SUMMARY_WINDOW_LINE_EDIT"));
  column->addLayout(MarginRow(field_));

  ok_ = new QPushButton(QObject::tr("COMMON_OK"), frame);
  ok_->setObjectName("btn_14");
  ok_->setFixedSize(88, 36);
  ok_->setCursor(Qt::PointingHandCursor);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, kRowLeft, 0);
  buttons->addStretch();
  buttons->addWidget(ok_);
  column->addLayout(buttons);
  column->addStretch();

  connect(ok_, &QPushButton::clicked, this, &ClassOnlineSummaryWindow::SlotClickConfirm);
  connect(this, &ClassOnlineSummaryWindow::SignalCloseWin, this,
          &ClassOnlineSummaryWindow::SlotCloseWin);
}

void ClassOnlineSummaryWindow::SetCourseId(uint64_t course_id) {
  // Showing the same course again keeps the typed text and a pending answer.
  if (course_id == course_id_) {
    return;
  }
  course_id_ = course_id;
  // Without this, a late success for the earlier course would close the window while it asks about
  // the new one.
  answers_.Drop();
  // The field is null when the course changes before InitWindow.
  if (field_ != nullptr) {
    field_->clear();
  }
}

void ClassOnlineSummaryWindow::SlotCloseWin() { close(); }

void ClassOnlineSummaryWindow::SlotClickConfirm() {
  const auto& add_summary = GetLessonWindowCalls().add_course_summary;
  if (!add_summary) {
    return;
  }
  // A new ticket makes the earlier ones stale, so after a second click only the latest answer
  // counts.
  const RequestGeneration::Ticket ticket = answers_.Next();
  // The weak callback lets an answer that arrives after the window is destroyed be dropped instead
  // of reaching a dead object.
  std::function<void(int, std::u16string)> answer =
      ToWeakCallback([this, ticket](int code, const std::u16string& message) {
        OnSummaryAnswer(ticket, code, message);
      });
  auto on_gui = QueuedOnGui(answer);
  add_summary(course_id_, field_->text().toStdString(),
              [on_gui](int code, const std::u16string& message) { on_gui(code, message); });
}

void ClassOnlineSummaryWindow::OnSummaryAnswer(RequestGeneration::Ticket ticket, int code,
                                               const std::u16string& message) {
  if (!answers_.IsCurrent(ticket)) {
    return;
  }
  // The text stays in the field, so the teacher can correct it and confirm again.
  if (code != 0) {
    ShowToast(message, kToastSeconds);
    return;
  }
  emit SignalCloseWin();
}

void ClassOnlineSummaryWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(10, 10, width() - 20, height() - 20), Qt::white);
  painter.setBrush(Qt::NoBrush);
  // Each ring lies one pixel further out and is fainter: alpha is 150 for i = 0, 100 for 1, 50 for
  // 4 and 8 for 8. The last starts at 10 - 8 = 2, still inside the window. From i = 10 on the
  // alpha would be negative, so more rings need another formula.
  for (int i = 0; i < 9; ++i) {
    QColor colour(175, 175, 170);
    colour.setAlpha(static_cast<int>(150 - 50 * std::sqrt(i)));
    painter.setPen(colour);
    painter.drawRoundedRect(QRect(10 - i, 10 - i, width() - 20 + 2 * i, height() - 20 + 2 * i), 4,
                            4);
  }
}

void ShowSummaryWindow(uint64_t course_id) {
  // The course is set before the window is raised, so it doesn't come forward with the earlier
  // lesson's text. Placement runs for a raised and a new window alike.
  ClassOnlineSummaryWindow* open = GetSummaryWindow();
  if (open != nullptr) {
    open->SetCourseId(course_id);
  }
  if (!RaiseOpenWindow(open)) {
    OpenRegisteredWindow<ClassOnlineSummaryWindow>(course_id);
  }
  PlaceAfterLessonWindows();
}

ClassOnlineSummaryWindow* GetSummaryWindow() {
  return FindRegisteredWindow<ClassOnlineSummaryWindow>(
      window_class_names::kClassOnlineSummaryWindow);
}
