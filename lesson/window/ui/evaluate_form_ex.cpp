/*
 * Lets a teacher rate a student and comment on a lesson, then sends both through the add_feedback
 * call of the lesson window. The star widget feeds the score, and submitting checks the input
 * before one request goes out. The answer returns to the GUI as SignalSubmitAppraise, which the
 * form also handles itself: it shows the result, announces the close and closes the large window
 * if there is one. The bill record supplies the course id, the name, the portrait and the amounts,
 * so it must be current before a submit.
 */
#include "lesson/window/ui/evaluate_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/widget_effects.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/big_star_form_ex.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "lesson/window/ui/notice_parts.h"
#include "lesson/window/ui/window_title_bar.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/message_facade.h"

namespace {

// Scores 0 and 1 share the lowest text, so from 1 up the key's number is one below the score: 4
// gives TEXT_3. Outside 0 to 5 the result is empty, which SlotStarPercent takes as a sign to keep
// the old text.
QString RatingTextOf(int score) {
  switch (score) {
    case 0:
    case 1:
      return QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_0");
    case 2:
      return QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_1");
    case 3:
      return QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_2");
    case 4:
      return QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_3");
    case 5:
      return QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_4");
    default:
      return QString();
  }
}

QWidget* MakeArea(QWidget* parent, int width, int height) {
  auto* area = new QWidget(parent);
  area->setObjectName("wid_15");
  // Lets the style sheet paint the background of a bare QWidget.
  area->setAttribute(Qt::WA_StyledBackground);
  area->setFixedSize(width, height);
  return area;
}

}  // namespace

EvaluateFormEx::EvaluateFormEx(const BillInfo& bill, QWidget* parent)
    : QWidget(parent), bill_(bill) {
  setObjectName("EvaluateForm");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QObject::tr("TEA_EVALUATE_FORM_WINDOW_TITLE"));
  // Only the width is fixed; the height follows from the column's contents.
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 20);
  column->setSpacing(12);
  column->addWidget(MakeWindowTitleBar(QObject::tr("TEA_EVALUATE_FORM_LB_TITLE"), false, this).bar);
  BuildTop(column);
  BuildRating(column);
  submit_ = new QPushButton(QObject::tr("EVALUATE_FORM_BTN_SUBMIT"), this);
  submit_->setObjectName("btn_14");
  submit_->setFixedSize(120, 50);
  submit_->setCursor(Qt::PointingHandCursor);
  column->addWidget(submit_, 0, Qt::AlignHCenter);

  // The answer passes through a public signal, so others can listen for the outcome alongside the
  // form's own slot.
  connect(this, &EvaluateFormEx::SignalSubmitAppraise, this, &EvaluateFormEx::SlotSubmitAppraise);
  // Connected once BuildRating has made the stars, so anything they emit while being built goes
  // unheard and score_ keeps its initial 5.
  connect(stars_, &BigStarFormEx::SignalPercent, this, &EvaluateFormEx::SlotStarPercent);
  connect(submit_, &QPushButton::clicked, this, &EvaluateFormEx::SlotSubmit);
  connect(bill_button_, &QPushButton::clicked, this, &EvaluateFormEx::SlotOpenBillForm);
  // Must follow BuildTop, because it writes to the name, fee and head widgets created there.
  SetBillInfo(bill);
}

void EvaluateFormEx::BuildTop(QVBoxLayout* column) {
  auto* top = new QHBoxLayout;
  top->setContentsMargins(30, 0, 30, 0);
  top->setSpacing(10);
  head_ = new CustomHeadFormEx(45, 45, this);
  head_->setFixedSize(45, 45);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  top->addWidget(head_);
  name_ = MakeNamedLabel("lb_text_eva_name", QObject::tr("COMMON_TEACHER"), this);
  top->addWidget(name_);
  top->addStretch();
  top->addWidget(
      MakeNamedLabel("lb_text_eva_caption", QObject::tr("EVALUATE_FORM_LB_FEIYONG"), this));
  // A placeholder amount, which SetBillInfo overwrites before the constructor ends.
  fee_ = MakeNamedLabel("lb_text_eva_caption",
                        QObject::tr("COMMON_WAVE_1") + QObject::tr("COMMON_YUAN"), this);
  top->addWidget(fee_);
  bill_button_ = new QPushButton(QObject::tr("EVALUATE_FORM_BTN_BILL"), this);
  bill_button_->setObjectName("btn_text_17");
  bill_button_->setCursor(Qt::PointingHandCursor);
  top->addWidget(bill_button_);
  column->addLayout(top);
}

void EvaluateFormEx::BuildRating(QVBoxLayout* column) {
  QWidget* rating_area = MakeArea(this, 320, 128);
  auto* rating_column = new QVBoxLayout(rating_area);
  rating_column->setContentsMargins(0, 12, 0, 12);
  rating_ =
      MakeNamedLabel("lb_text_eva_rating", QObject::tr("EVALUATE_FORM_LB_EVA_TEXT"), rating_area);
  rating_->setAlignment(Qt::AlignCenter);
  rating_column->addWidget(rating_);
  stars_ = new BigStarFormEx(true);
  stars_->setParent(rating_area);
  rating_column->addWidget(stars_, 0, Qt::AlignHCenter);
  score_text_ =
      MakeNamedLabel("lb_text_eva_caption", QObject::tr("EVALUATE_FORM_LB_SCORE"), rating_area);
  score_text_->setAlignment(Qt::AlignCenter);
  rating_column->addWidget(score_text_);
  column->addWidget(rating_area, 0, Qt::AlignHCenter);

  auto* caption_row = new QHBoxLayout;
  caption_row->setContentsMargins(30, 0, 30, 0);
  caption_row->addWidget(
      MakeNamedLabel("lb_text_eva_caption", QObject::tr("EVALUATE_FORM_LB_PINGYU"), this));
  column->addLayout(caption_row);
  QWidget* comment_area = MakeArea(this, 320, 100);
  auto* comment_column = new QVBoxLayout(comment_area);
  comment_column->setContentsMargins(8, 6, 8, 6);
  comment_ = new QPlainTextEdit(comment_area);
  comment_->setObjectName("te_evaluate");
  comment_->setFrameShape(QFrame::NoFrame);
  // Suppresses the edit's own right-click menu; Qt leaves the event to the parent widget.
  comment_->setContextMenuPolicy(Qt::NoContextMenu);
  comment_->setPlaceholderText(QObject::tr("TEA_EVALUATE_FORM_TEXTEDIT_TIPS"));
  comment_column->addWidget(comment_);
  column->addWidget(comment_area, 0, Qt::AlignHCenter);
}

// Also changes which course a later submit is filed under and which amounts the bill window gets.
// With an empty portrait URL the head keeps the picture it had.
void EvaluateFormEx::SetBillInfo(const BillInfo& bill) {
  bill_ = bill;
  name_->setText(QString::fromStdString(bill.name));
  fee_->setText(FormatYuan(bill.teacherAmount));
  if (!bill.portraitUrl.empty()) {
    head_->LoadHeadImage(GetHeadsDir(), bill.portraitUrl);
  }
}

// A score of 0 shows the lowest text but is stored as 0, which SlotSubmit refuses as not rated.
void EvaluateFormEx::SlotStarPercent(int score) {
  const QString rating = RatingTextOf(score);
  if (!rating.isEmpty()) {
    rating_->setText(rating);
  }
  score_ = score;
  score_text_->setText(QObject::tr("TEA_SCORE:") + QString::number(score) +
                       QObject::tr("EVALUATE_FORM_LB_SCORE_RIGHT"));
}

// The checks run in a fixed order and stop at the first failure, so with neither comment nor stars
// the user is told about the comment only. Each refusal leaves the input as it is for another try.
void EvaluateFormEx::SlotSubmit() {
  if (submitting_) {
    return;
  }
  const QString comment = comment_->toPlainText();
  if (comment.isEmpty()) {
    ShowToast(QObject::tr("CLASS_ONLINE_EVALUATE_EDIT_MSGTOAST").toStdU16String(), kToastSeconds);
    return;
  }
  if (score_ == 0) {
    ShowToast(QObject::tr("EVALUATE_FORM_MSG_TOAST").toStdU16String(), kToastSeconds);
    return;
  }
  if (comment.contains(QChar(kObjectReplacement))) {
    ShowToast(GetLiteralTextW("evaluations_support_facial_expressions_time"), kToastSeconds);
    return;
  }
  const auto& add_feedback = GetLessonWindowCalls().add_feedback;
  // Tested before submitting_ is set: returning with the flag up would block later clicks, as only
  // an answer clears it.
  if (!add_feedback) {
    return;
  }
  submitting_ = true;
  // The form may be gone when the answer arrives, so the handler that uses it is wrapped as a weak
  // callback and then queued to the GUI.
  std::function<void(int, std::u16string)> answer =
      ToWeakCallback([this](int code, const std::u16string& message) {
        emit SignalSubmitAppraise(code, message);
      });
  auto on_gui = QueuedOnGui(answer);
  // The course id is read at this moment; a later SetBillInfo does not redirect a request already
  // sent. The callback holds its own copy of on_gui, since this function may have returned by the
  // time it runs.
  add_feedback(score_, comment.toStdString(), bill_.courseId,
               [on_gui](int code, const std::u16string& message) { on_gui(code, message); });
}

// Any code but 0 counts as failure. The message that came with it is not shown; the user sees one
// of two fixed texts, and both outcomes then take the same closing path.
void EvaluateFormEx::SlotSubmitAppraise(int code, std::u16string) {
  submitting_ = false;
  const QString result = code != 0 ? QObject::tr("EVALUATE_FORM_CLOSE_MSG_1")
                                   : QObject::tr("EVALUATE_FORM_CLOSE_MSG_0");
  ShowTimedMsgBox(result.toStdU16String(), QObject::tr("COMMON_HINT").toStdU16String(),
                  kResultSeconds);
  emit SignalCloseEvaluate();
  if (LargeEvaluateFormEx* large = GetLargeEvaluateForm()) {
    // Lifts the window's refusal to close. Keep this last: the form is a child of that window and
    // goes when the window is destroyed.
    large->CloseAfterEvaluation();
  }
}

void EvaluateFormEx::SlotOpenBillForm() {
  // An open bill window is left as it is, with the amounts it was opened with.
  if (GetBillForm() != nullptr) {
    return;
  }
  ShowBillForm(bill_.teacherAmount, bill_.dealCharge, bill_.payAmount);
}

// Steps through the standard comments: each success stores the code to send next time. The first
// call sends -1; if the answer carries 3, the next call sends 3. A failure emits nothing and keeps
// the code, so the same request can be repeated.
void EvaluateFormEx::SlotGetStandardEva() {
  const auto& toggle = GetLessonWindowCalls().toggle_scholar_appraise;
  if (!toggle) {
    return;
  }
  std::function<void(int, int, std::u16string)> answer =
      ToWeakCallback([this](int code, int next_code, const std::u16string& text) {
        if (code == 0) {
          standard_code_ = next_code;
          emit SignalSetStandardAppraise(text);
        }
      });
  auto on_gui = QueuedOnGui(answer);
  toggle(standard_code_, [on_gui](int code, const std::u16string&, int next_code,
                                  const std::u16string& text) { on_gui(code, next_code, text); });
}

// The window background is translucent, so the form has to paint its own.
void EvaluateFormEx::paintEvent(QPaintEvent*) { PaintRoundedBackground(this, 4, 4); }
