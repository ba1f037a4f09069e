/*
 * Builds the row once with empty labels and fills it from a record in SetInfo. The text label has
 * a fixed width, so its wrapped height can be asked for and the whole row fixed to it. SetInfo can
 * be called again, as each call replaces the texts and the portrait request and works out the
 * height anew.
 */
#include "homepage/ui/stu_evaluation_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/widget_factory.h"

namespace {

// Parents' names and texts are shown as typed, never as rich text.
QLabel* EvaluationPlainLabel(const QString& object_name, QWidget* parent) {
  QLabel* label = MakeLabel(object_name, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString EvaluationDate(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  // Zero padding keeps the dates equally long, as in 2024-03-05 09:07.
  return QString::asprintf("%04d-%02d-%02d %02d:%02d", fields.year, fields.month,
                           fields.day_of_month, fields.hour, fields.minute);
}

}  // namespace

StuEvaluationItem::StuEvaluationItem(QWidget* parent) : QWidget(parent) {
  resize(400, 101);
  auto* root = new QVBoxLayout(this);
  root->setSpacing(0);
  root->setContentsMargins(20, 20, 30, 0);
  auto* row = new QHBoxLayout();
  root->addLayout(row);

  auto* frame = new QWidget(this);
  frame->setObjectName("frame");
  frame->setFixedWidth(55);
  auto* head_column = new QVBoxLayout(frame);
  head_column->setContentsMargins(0, 5, 0, 0);
  head_ = new CustomHeadFormEx(48, 48, frame);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  head_column->addWidget(head_, 0, Qt::AlignHCenter);
  head_column->addStretch();
  row->addWidget(frame);

  auto* column = new QVBoxLayout();
  column->setSpacing(10);
  column->setContentsMargins(0, 4, 0, 0);
  auto* top = new QHBoxLayout();
  top->setSpacing(25);
  lb_name_ = EvaluationPlainLabel("lb_text_419", this);
  top->addWidget(lb_name_);
  auto* star_row = new QHBoxLayout();
  star_row->setSpacing(3);
  stars_ = new CustomStarFormEx(false, this);
  stars_->SetStarObjectName("bar_stars_400");
  stars_->SetStarSize(73, 13);
  // The bar stays empty until SetInfo brings a score.
  stars_->GetBar()->setValue(0);
  star_row->addWidget(stars_);
  lb_score_ = MakeLabel("lb_text_418", this, QSize(22, 20));
  star_row->addWidget(lb_score_);
  top->addLayout(star_row);
  top->addStretch();
  column->addLayout(top);

  auto* bottom = new QHBoxLayout();
  lb_appraise_ = EvaluationPlainLabel("lb_text_307", this);
  lb_appraise_->setWordWrap(true);
  // SetAppraiseText relies on this width: it decides where the text wraps and so how tall the row
  // is.
  lb_appraise_->setFixedWidth(530);
  bottom->addWidget(lb_appraise_);
  bottom->addStretch();
  lb_date_ = MakeLabel("lb_text_324", this);
  // Aligned to the bottom so that the date stands level with the last line of a long text.
  lb_date_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  lb_date_->setFixedWidth(125);
  bottom->addWidget(lb_date_);
  column->addLayout(bottom);
  row->addLayout(column);
}

void StuEvaluationItem::SetInfo(const AppraiseItemInfo& info) {
  lb_name_->setText(QString::fromStdU16String(info.parentName));
  lb_date_->setText(EvaluationDate(info.gmtAppraise));
  SetAppraiseText(info.message);
  // The empty braces pass no callback, so nothing here waits for the portrait to load.
  head_->LoadHeadImageWithCallback(GetHeadsDir(), info.parentPortrait, {});
  stars_->SetScore(info.score);
  // One decimal is always shown, so a score of 4 reads 4.0.
  lb_score_->setText(QString::number(info.score, 'f', 1));
}

void StuEvaluationItem::SetAppraiseText(const std::u16string& message) {
  QString text = QString::fromStdU16String(message);
  // Line breaks are removed without a space in their place, so the text wraps only by width and
  // the words around a break join up.
  text.remove(QChar('\n'));
  lb_appraise_->setText(text);
  lb_appraise_->adjustSize();
  // Must follow setText, since the height belongs to the text now in the label. A result of 40
  // pixels makes the row 750 by 96.
  const int height = lb_appraise_->heightForWidth(lb_appraise_->width());
  lb_appraise_->setFixedHeight(height);
  setFixedSize(kRowWidth, height + kExtraHeight);
}
