/*
 * Builds, fills and animates the card that the course kinds share. The constructor lays out labels
 * and button once, following Look; FillCommon, meant for derived classes, then copies the record
 * and sets the texts, so it can be called again for new data. Hovering swaps the frame's shadow
 * and the cursor, and a press emits the id from the copied record.
 */
#include "class_course/ui/base_course_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"

namespace {

// The label has no parent yet; it gets one when its layout is attached to a widget. The style text
// becomes the object name, by which style sheet rules can select the label.
QLabel* CardLabel(const QString& text, const char* style) {
  auto* label = new QLabel(text);
  label->setObjectName(style);
  return label;
}

// The stretch takes the spare width: placed first it pushes the widgets to the right, placed last
// it keeps them on the left. The caller must add the returned row to a layout, which then owns it.
QHBoxLayout* CardRow(std::initializer_list<QWidget*> widgets, bool right) {
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  if (right) {
    row->addStretch();
  }
  for (QWidget* widget : widgets) {
    row->addWidget(widget);
  }
  if (!right) {
    row->addStretch();
  }
  return row;
}

QString CardPrice(double price) { return QString::fromStdU16String(FormatWString(u"￥%.2f", price)); }

TimeFields CardLocalDate(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return fields;
}

}  // namespace

BaseCourseItem::BaseCourseItem(const Look& look, QWidget* parent) : QWidget(parent) {
  BuildForm(look);
  setFixedSize(kWidth, kHeight);
  // Has to follow BuildForm, which creates frame_.
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), frame_);
}

void BaseCourseItem::BuildForm(const Look& look) {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 6, 6, 6);
  frame_ = new QFrame;
  frame_->setObjectName("fr_1");
  frame_->setFrameShape(QFrame::NoFrame);
  outer->addWidget(frame_);
  auto* inner = new QVBoxLayout(frame_);
  inner->setContentsMargins(24, 20, 9, 0);
  inner->setSpacing(6);
  title_ = CardLabel(QString(), "lb_text_309");
  auto* separator = CardLabel(QString(), "lb_seprator_10");
  separator->setFixedHeight(1);
  inner->addWidget(title_);
  inner->addWidget(separator);

  people_ = CardLabel(QString(), "lb_text_306");
  course_time_ = CardLabel(QString(), "lb_text_306");
  state_ = CardLabel(QString::fromUtf8("当前课时："), "lb_text_310");
  child_title_ = CardLabel(QString(), "lb_text_310");
  auto* left = new QVBoxLayout;
  left->addLayout(CardRow({CardLabel(QString::fromUtf8("适用人群："),
                                     "lb_text_306"),
                           people_},
                          false));
  left->addLayout(CardRow({CardLabel(QString::fromUtf8("课程时间："),
                                     "lb_text_306"),
                           course_time_},
                          false));
  left->addLayout(CardRow({state_, child_title_}, false));

  single_title_ = CardLabel(QString::fromUtf8("单独购买："), "lb_text_365");
  single_price_ = CardLabel(QString(), look.singleStyle);
  // The invite caption is only a starting text; FillCommon replaces it whenever the course has a
  // discount.
  group_title_ = CardLabel(look.invite ? QString::fromUtf8("二人拼团：") : QString(),
                           "lb_text_365");
  group_price_ = CardLabel(QString(), look.groupStyle);
  button_ = new QPushButton(look.invite ? QString::fromUtf8("邀请学员购买") : QString());
  button_->setCursor(Qt::PointingHandCursor);
  auto* right = new QVBoxLayout;
  right->addLayout(CardRow({single_title_, single_price_}, true));
  right->addLayout(CardRow({group_title_, group_price_}, true));
  auto* button_row = CardRow({button_}, true);
  right->addLayout(button_row);
  if (look.invite) {
    button_->setObjectName("btn_6");
    button_->setStyleSheet("QPushButton{font-size:14px;}");
    button_->setFixedSize(130, 52);
  } else {
    button_->setObjectName("btn_7");
    button_->setFixedSize(18, 18);
    // Nothing in this class shows the small button again; a derived kind or a user of Button() has
    // to do so.
    button_->hide();
    button_row->setContentsMargins(0, 22, 21, 17);
  }
  right->setSpacing(2);
  auto* columns = new QHBoxLayout;
  // The stretch of 1 gives the left column the spare width, while the price column keeps the width
  // it needs.
  columns->addLayout(left, 1);
  columns->addLayout(right);
  inner->addLayout(columns);
  inner->addStretch();
}

std::string BaseCourseItem::GetCourseId() const { return info_.courseId; }

void BaseCourseItem::FillCommon(const ClassCourseDetailInfo& info, const QString& colon) {
  info_ = info;
  title_->setText(QString::fromStdU16String(info.title));
  people_->setText(QString::fromStdU16String(info.grade + u"/" + info.bookVersion));
  // A discount of about 1 takes nothing off, and one of zero or below would give a free or
  // negative price, so both count as a course with one price. The tolerance absorbs floating-point
  // error.
  const bool single = std::fabs(info.discount - 1.0) < 1e-6 || info.discount <= 0.000001;
  single_title_->setVisible(!single);
  group_title_->setVisible(!single);
  single_price_->setVisible(!single);
  if (single) {
    // The full price goes into the group label because that is the one price label left visible.
    group_price_->setText(CardPrice(info.price));
  } else {
    single_price_->setText(CardPrice(info.price));
    // The discount is the fraction still paid: a price of 200 at 0.8 shows ￥200.00 for a single
    // purchase and ￥160.00 for the group.
    group_price_->setText(CardPrice(info.price * info.discount));
    group_title_->setText(QString::fromStdU16String(info.groupCountDesc) + colon);
  }
  const TimeFields start = CardLocalDate(info.startTime);
  const TimeFields end = CardLocalDate(info.endTime);
  course_time_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("time_begin_end"), start.month, start.day_of_month, end.month,
                    end.day_of_month)));
}

void BaseCourseItem::mousePressEvent(QMouseEvent* event) {
  // The button that was pressed is not examined, so a right press also opens the course.
  // GetCourseId is virtual, which lets a kind supply a different id.
  emit SignalItemClicked(GetCourseId());
  QWidget::mousePressEvent(event);
}

void BaseCourseItem::enterEvent(QEvent* event) {
  setCursor(Qt::PointingHandCursor);
  // Replaces the resting shadow while the pointer is over the card; leaveEvent puts the small one
  // back.
  ApplyShadowEffect(GetBlueShadowEffect(0.5), frame_);
  QWidget::enterEvent(event);
}

void BaseCourseItem::leaveEvent(QEvent* event) {
  setCursor(Qt::ArrowCursor);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), frame_);
  QWidget::leaveEvent(event);
}

void BaseCourseItem::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
  // through the style does that.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
