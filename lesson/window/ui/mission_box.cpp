/*
 * Builds a notice with fixed bullet texts and a line of lesson terms, and keeps it hidden until
 * ShowMission fills in the terms and shows it. The same widgets serve each kind of lesson, so a
 * switch sets their text, visibility, size and style name anew.
 */
#include "lesson/window/ui/mission_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "lesson/window/ui/notice_parts.h"
#include "ui_kit/style_refresh.h"

MissionBox::MissionBox(QWidget* parent) : QWidget(parent) {
  setObjectName("MissionBoxUi");
  setFixedSize(kWidth, kHeight);
  // Fills frame_, which has no initial value, so this must come before the widgets that take it as
  // their parent.
  QVBoxLayout* column =
      MakeNoticeFrame(this, "fr_class_mission", "维克萨乐平台老师三大使命", &frame_);
  column->addStretch();
  AddBulletRows(
      column, frame_,
      {"用心准备每一次课，认真对待每一个学生；", "用心发现学生的优点，赞美学生，为学生鼓掌；",
       "用心帮助学生成长，跟学生成为交心的朋友。"});
  auto* terms_row = new QHBoxLayout;
  terms_ = MakeNamedLabel("lb_text_mission_terms", QString(), frame_);
  price_ = MakeNamedLabel("lb_text_mission_price", QString(), frame_);
  terms_row->addStretch();
  terms_row->addWidget(terms_);
  terms_row->addWidget(price_);
  terms_row->addStretch();
  column->addLayout(terms_row);
  quiet_ = MakeNamedLabel("lb_text_mission_terms", QString::fromUtf8("请保持教室安静哦~"), frame_);
  column->addWidget(quiet_, 0, Qt::AlignHCenter);
  column->addStretch();
  ok_ = MakeConfirmButton(QString::fromUtf8("知道了"), frame_);
  column->addWidget(ok_, 0, Qt::AlignHCenter);
  connect(ok_, &QPushButton::clicked, this, &QWidget::close);
  // An explicit hide keeps the box from appearing along with its parent.
  hide();
}

// Each known kind sets everything the others may have changed; a paid lesson after a quiet one
// must show the price again and restore the full height.
void MissionBox::ShowMission(const MissionInfo& info) {
  switch (info.kind) {
    case MissionInfo::kPaid:
      terms_->setText(GetLiteralText("class_begins_price_course"));
      // Two decimals at all times: 2.5 shows as 2.50.
      price_->setText(QString::number(info.price, 'f', 2) + GetLiteralText("yuan_minute"));
      price_->show();
      quiet_->show();
      setFixedSize(kWidth, kHeight);
      frame_->setObjectName("fr_class_mission");
      break;
    case MissionInfo::kQuietClassroom:
      terms_->setText(GetLiteralText("class_begins_keep_classroom_quiet"));
      price_->hide();
      quiet_->hide();
      // With the quiet line hidden the box is 20 pixels lower, 388 instead of 408.
      setFixedSize(kWidth, kQuietHeight);
      frame_->setObjectName("fr_class_mission_2");
      break;
    case MissionInfo::kFreeTrial:
      terms_->setText(GetLiteralText("class_begins_course_free_trial"));
      price_->hide();
      quiet_->show();
      setFixedSize(kWidth, kHeight);
      frame_->setObjectName("fr_class_mission");
      break;
    // An unknown kind keeps the previous terms and size, yet the box is still shown.
    default:
      break;
  }
  // The frame's rules follow its name, which the kind may have changed.
  SetObjectNameAndRefresh(frame_, frame_->objectName());
  show();
}
