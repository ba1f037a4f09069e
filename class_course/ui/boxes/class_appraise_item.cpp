/*
 * Builds one evaluation card as a widget tree and fills it from a record. The constructor lays out
 * the portrait at the left, the name, stars and score on one line beside it, the wrapped comment
 * under them and the date at the bottom right. SetAppraiseInfo then writes a record into those
 * same widgets, so a second call replaces what the first one showed.
 */
#include "class_course/ui/boxes/class_appraise_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/widget_factory.h"

ClassAppraiseItem::ClassAppraiseItem(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(22, 0, 29, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  auto* frame = new QFrame(this);
  // The 48 pixel portrait sits centred in this 80 pixel column, 16 pixels free on either side, and
  // at the top, so a long comment does not pull it down.
  frame->setFixedWidth(80);
  auto* layout_head = new QHBoxLayout(frame);
  layout_head->setContentsMargins(0, 0, 0, 0);
  head_ = new CustomHeadFormEx(48, 48, frame);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  layout_head->addWidget(head_, 0, Qt::AlignHCenter | Qt::AlignTop);
  row->addWidget(frame);

  auto* text_column = new QVBoxLayout;
  text_column->setContentsMargins(0, 4, 0, 0);
  auto* line = new QHBoxLayout;
  line->setSpacing(15);
  lb_name_ = MakeLabel(QStringLiteral("lb_text_419"), this);
  // Names and comments are other people's text: never rich text.
  lb_name_->setTextFormat(Qt::PlainText);
  line->addWidget(lb_name_);
  auto* layout_star = new QHBoxLayout;
  layout_star->setSpacing(6);
  stars_ = new CustomStarFormEx(false, this);
  stars_->SetStarObjectName("bar_stars_400");
  stars_->SetStarSize(73, 13);
  stars_->SetScore(0);
  lb_score_ = MakeLabel(QStringLiteral("lb_text_418"), this, QSize(22, 20));
  layout_star->insertWidget(0, stars_);
  layout_star->addWidget(lb_score_);
  line->addLayout(layout_star);
  line->addStretch();
  text_column->addLayout(line);
  lb_appraise_ = MakeLabel(QStringLiteral("lb_text_51"), this);
  lb_appraise_->setTextFormat(Qt::PlainText);
  lb_appraise_->setWordWrap(true);
  text_column->addWidget(lb_appraise_);
  row->addLayout(text_column, 1);
  column->addLayout(row);
  lb_date_ = MakeLabel(QStringLiteral("lb_text_324"), this);
  lb_date_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(lb_date_);
  // The width is fixed but not the height, which has to follow the wrapped comment. The text
  // column gets 440 - 22 - 29 - 80 = 309 pixels.
  setFixedWidth(kWidth);
}

void ClassAppraiseItem::SetAppraiseInfo(const EvaluationInfo& info) {
  lb_name_->setText(QString::fromStdU16String(info.parentName));
  TimeFields date;
  // Zero padding keeps the dates of all cards equally long: 5 March 2024, 9:07 becomes "2024-03-05
  // 09:07".
  TimeValue::FromTimeT(info.gmtAppraise).ToFields(date, true);
  lb_date_->setText(
      QString::fromStdU16String(FormatWString(u"%04d-%02d-%02d %02d:%02d", date.year, date.month,
                                              date.day_of_month, date.hour, date.minute)));
  lb_appraise_->setText(QString::fromStdU16String(info.message));
  head_->LoadHeadImageWithCallback(GetHeadsDir(), info.parentPortrait, nullptr);
  // A score is 0 to 5 stars; a larger number from a reply would overflow the bar.
  const double score = std::clamp(info.score, 0.0, 5.0);
  // Bar and label take the same clamped number so that they agree: 7.3 fills five stars and reads
  // "5.0", -1 reads "0.0".
  stars_->SetScore(score);
  lb_score_->setText(QString::fromStdU16String(FormatWString(u"%.1f", score)));
}
