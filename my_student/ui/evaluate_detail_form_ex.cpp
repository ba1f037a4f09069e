/*
 * Builds the rating window once and refills it for each lesson. The constructor lays out the
 * widgets, InitWindow adds the fixed texts, the size and the close button and ends in Refresh,
 * which turns the stored score and comment into text, stars and verdict. A score of -1 puts a
 * notice over the form instead. For a window that exists already, SetEvaluation has to be followed
 * by Refresh, as ShowEvaluateDetailForm does.
 */
#include "my_student/ui/evaluate_detail_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/string_util.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/small_window_frame.h"
#include "ui_kit/window_registry.h"

namespace {

// Equal stretches on both sides keep one or two widgets in the middle. The row has no parent of
// its own yet; the layout it is added to takes it over.
QHBoxLayout* EvaluateCentredRow(QWidget* first, QWidget* second = nullptr) {
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(first);
  if (second != nullptr) {
    row->addWidget(second);
  }
  row->addStretch(1);
  return row;
}

QLabel* EvaluateLabel(const char* style_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(style_name);
  // The texts are shown as they are, so markup in them is not interpreted.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

int EvaluateVerdictBand(double score) {
  // Has to come before the next test, since -1 is also at most 1 and would get band 0.
  if (score == -1) {
    return -1;
  }
  if (score <= 1) {
    return 0;
  }
  // Both ends are open: 3.5 lies between 3.1 and 4.1 and gives band 3, and 5 lies between 4.1 and
  // 5.1 and gives band 4. A score of 1.05 is above band 0 and below 1.1, so it falls through to
  // -1.
  for (int band = 1; band <= 4; ++band) {
    if (score > band + 0.1 && score < band + 1.1) {
      return band;
    }
  }
  return -1;
}

// Any band outside 0 to 4 gives an empty string; Refresh does not ask for one in that case.
QString EvaluateVerdictText(int band) {
  switch (band) {
    case 0:
      return QObject::tr("EVALUATE_DETAIL_LB_PEER_EVA_TEXT_0");
    case 1:
      return QObject::tr("EVALUATE_DETAIL_LB_PEER_EVA_TEXT_1");
    case 2:
      return QObject::tr("EVALUATE_DETAIL_LB_PEER_EVA_TEXT_2");
    case 3:
      return QObject::tr("EVALUATE_DETAIL_LB_PEER_EVA_TEXT_3");
    case 4:
      return QObject::tr("EVALUATE_DETAIL_LB_PEER_EVA_TEXT_4");
    default:
      return QString();
  }
}

EvaluateDetailFormEx::EvaluateDetailFormEx(double score, std::u16string comment, QWidget* parent)
    : BaseWindow(parent), score_(score), comment_(std::move(comment)) {
  setObjectName("EvaluateDetailForm");
  setAttribute(Qt::WA_TranslucentBackground);
  const SmallWindowFrame parts = BuildSmallWindowFrame(this, 16, "lb_text_6");
  frame_ = parts.frame;
  wid_title_ = parts.title_bar;
  lb_title_ = parts.title;
  btn_close_ = parts.close;
  QVBoxLayout* inner = parts.body;
  auto* body = new QVBoxLayout();
  body->setSpacing(12);
  body->setContentsMargins(20, 25, 20, 22);
  inner->addLayout(body);
  lb_peer_appraise_ = EvaluateLabel("lb_text_17", frame_);
  lb_peer_eva_text_ = EvaluateLabel("lb_text_105", frame_);
  stars_ = new CustomStarFormEx(false);
  lb_zonghepingfen_ = EvaluateLabel("lb_text_4", frame_);
  lb_zonghepingfen_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lb_score_ = EvaluateLabel("lb_text_4", frame_);
  lb_ketangpingyu_ = EvaluateLabel("lb_text_4", frame_);
  tx_comment_ = new QTextEdit(frame_);
  tx_comment_->setObjectName("tx_8");
  tx_comment_->setFrameShape(QFrame::NoFrame);
  tx_comment_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tx_comment_->setReadOnly(true);
  body->addLayout(EvaluateCentredRow(lb_peer_appraise_));
  body->addLayout(EvaluateCentredRow(lb_peer_eva_text_));
  body->addLayout(EvaluateCentredRow(stars_));
  body->addLayout(EvaluateCentredRow(lb_zonghepingfen_, lb_score_));
  body->addLayout(EvaluateCentredRow(lb_ketangpingyu_));
  body->addWidget(tx_comment_);
  body->addStretch(1);
  // In the frame, so that the heading can be raised above it.
  blank_notice_ = new QLabel(frame_);
  blank_notice_->setAlignment(Qt::AlignCenter);
  blank_notice_->setStyleSheet("QLabel{background-color:#ffffff;color:#888888;font-size:13px;}");
  blank_notice_->hide();
}

void EvaluateDetailFormEx::InitWindow() {
  lb_title_->setText(QObject::tr("EVALUATE_DETAIL_LB_TITLE"));
  lb_peer_appraise_->setText(QObject::tr("EVALUATE_DETAIL_LB_PEER_APPRAISE"));
  lb_zonghepingfen_->setText(QObject::tr("EVALUATE_DETAIL_LB_ZONGHEPINGFEN"));
  lb_ketangpingyu_->setText(QObject::tr("EVALUATE_DETAIL_LB_KETANGPINGYU"));
  // The size must be set before Refresh, because the blank notice is measured from the window's
  // width and height.
  setFixedSize(322, 382);
  setWindowTitle(QObject::tr("EVALUATE_DETAIL_WINDOW_TITLE"));
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 20), frame_);
  connect(btn_close_, &QPushButton::clicked, this, &EvaluateDetailFormEx::SlotClicked);
  Refresh();
}

// Only stores the values; the widgets change at the next Refresh.
void EvaluateDetailFormEx::SetEvaluation(double score, std::u16string comment) {
  score_ = score;
  comment_ = std::move(comment);
}

void EvaluateDetailFormEx::Refresh() {
  tx_comment_->setPlainText(comment_.empty() ? QObject::tr("EVALUATE_DETAIL_TX_COMMENT")
                                             : QString::fromStdU16String(comment_));
  // Alignment applies to the paragraphs in the selection, so all the text is selected first;
  // otherwise a comment of several lines would be centred in one paragraph only. Moving the cursor
  // to the start then drops the selection and returns to the top.
  tx_comment_->selectAll();
  tx_comment_->setAlignment(Qt::AlignCenter);
  tx_comment_->moveCursor(QTextCursor::Start);
  lb_score_->setText(QString::number(score_, 'f', 2) + QObject::tr("COMMON_MARKS"));
  const int band = EvaluateVerdictBand(score_);
  // Tests the score and not the band, because a band of -1 also stands for a score in a gap, such
  // as 1.05, and that lesson has been rated.
  if (score_ == -1) {
    ShowBlankNotice();
  } else if (band >= 0) {
    blank_notice_->hide();
    lb_peer_eva_text_->setText(EvaluateVerdictText(band));
  }
  stars_->SetScore(score_);
}

void EvaluateDetailFormEx::ShowBlankNotice() {
  blank_notice_->setText(QObject::tr("EVALUATE_DETAIL_LB_BLANK_"));
  // At 322 by 382 the notice is 310 by 334. Placed at (6, 40) in the window, it leaves 6 pixels on
  // the left and right and 8 at the bottom.
  blank_notice_->setFixedSize(width() - 12, height() - 48);
  blank_notice_->raise();
  // The notice is a child of the frame, so the window position is turned into frame coordinates:
  // with the frame at (5, 5) it moves to (1, 35).
  blank_notice_->move(QPoint(6, 40) - frame_->pos());
  blank_notice_->show();
  // Comes after the notice is raised, so that this heading stays readable above it.
  lb_peer_appraise_->raise();
}

void EvaluateDetailFormEx::SlotClicked() { close(); }

EvaluateDetailFormEx* ShowEvaluateDetailForm(double score, const std::u16string& comment) {
  // The cast gives null both when no window is registered under the key and when it is of another
  // type; either way a new one is made.
  auto* window = qobject_cast<EvaluateDetailFormEx*>(WindowRegistry::GetInstance().GetWindow(
      EvaluateDetailFormEx::kWindowKey, EvaluateDetailFormEx::kWindowKey));
  if (window != nullptr) {
    window->SetEvaluation(score, comment);
    window->Refresh();
  } else {
    window = new EvaluateDetailFormEx(score, comment);
    window->Create();
  }
  // Calling show on a visible window does nothing, so it is hidden first to make it appear anew.
  window->hide();
  window->show();
  return window;
}
