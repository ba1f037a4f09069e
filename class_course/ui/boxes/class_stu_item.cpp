/*
 * Builds one student row and acts on its button. SetStuInfo shows a student and keeps a copy of
 * the record, which the click handler reads later. A friend's button starts a chat through the
 * replaceable chat_starter_ and then signals that the list should close; another student's button
 * opens the add-friend hook and leaves the list open.
 */
#include "class_course/ui/boxes/class_stu_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"
#include "foundation/user_folders.h"
#include "im/model/base_session_info.h"
#include "im/model/start_chat_manager.h"
#include "shell/startup/student_hooks.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/widget_factory.h"

// The lambda captures nothing and looks the manager up when a chat is started, so building a row
// does not touch the chat service.
ClassChatStarter DefaultClassChatStarter() {
  return
      [](const BaseSessionInfo& session) { StartChatManager::GetInstance()->StartChat(session); };
}

ClassStuItem::ClassStuItem(QWidget* parent)
    : QWidget(parent), chat_starter_(DefaultClassChatStarter()) {
  auto* row = new QHBoxLayout(this);
  // These side margins and the stretches below are repeated in the column headers of the student
  // list box. Change both together, or the headers no longer stand over their columns.
  row->setContentsMargins(47, 0, 25, 0);
  row->setSpacing(0);
  auto* name_part = new QHBoxLayout;
  name_part->setSpacing(8);
  head_ = new CustomHeadFormEx(30, 30, this);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  auto* layout_head = new QHBoxLayout;
  layout_head->addWidget(head_);
  name_part->addLayout(layout_head);
  lb_name_ = MakeLabel(QStringLiteral("lb_text_21"), this);
  // Students name themselves: plain text only.
  lb_name_->setTextFormat(Qt::PlainText);
  lb_name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  name_part->addWidget(lb_name_, 1);
  lb_province_ = MakeLabel(QStringLiteral("lb_text_306"), this);
  lb_province_->setTextFormat(Qt::PlainText);
  lb_province_->setAlignment(Qt::AlignCenter);
  lb_time_ = MakeLabel(QStringLiteral("lb_text_306"), this);
  lb_time_->setAlignment(Qt::AlignCenter);
  auto* action_part = new QHBoxLayout;
  action_part->addWidget(MakeLabel(QStringLiteral("lb_blank"), this));
  btn_action_ = MakeButton(QStringLiteral("btn_12"), this, QSize(100, 48));
  btn_action_->setStyleSheet(QStringLiteral("QPushButton{font-size:13px;}"));
  action_part->addWidget(btn_action_);
  // The four parts share the 611 - 47 - 25 = 539 pixels as 10:4:7:5, as far as their minimum sizes
  // allow. The name's share is 10 of 26, about 207 pixels.
  row->addLayout(name_part, 10);
  row->addWidget(lb_province_, 4);
  row->addWidget(lb_time_, 7);
  row->addLayout(action_part, 5);
  setFixedSize(kWidth, kHeight);
  connect(btn_action_, &QPushButton::clicked, this, &ClassStuItem::SlotBtnActionClickd);
}

void ClassStuItem::SetStuInfo(const ClassCourseIntentStudentInfo& info) {
  // Copied because the click comes long after this call and needs ifFriend, studentId and accid.
  stu_info_ = info;
  lb_name_->setText(QString::fromStdU16String(info.name));
  lb_province_->setText(QString::fromStdU16String(info.province));
  TimeFields signed_up;
  TimeValue::FromTimeT(info.gmtCreate).ToFields(signed_up, true);
  lb_time_->setText(QString::fromStdU16String(FormatWString(GetLiteralTextW("month_day_time"),
                                                            signed_up.month, signed_up.day_of_month,
                                                            signed_up.hour, signed_up.minute)));
  // The caption follows the same ifFriend that the click handler tests. A later change of
  // friendship shows once SetStuInfo is called with a new record.
  btn_action_->setText(info.ifFriend ? GetLiteralText("send_msg") : GetLiteralText("add_friend"));
  head_->LoadHeadImageWithCallback(GetHeadsDir(), info.portraitUrl, nullptr);
}

void ClassStuItem::SlotBtnActionClickd() {
  if (!stu_info_.ifFriend) {
    // Returns without the closing signal, so the teacher can go on with other students in the
    // list.
    GetStudentHooks().show_add_friend.Run(stu_info_.studentId);
    return;
  }
  BaseSessionInfo session;
  int64_t user_id = 0;
  // The leading digits of the id, 0 without any: the chat still opens by account.
  StringToInt64(stu_info_.studentId, &user_id);
  session.peer_user_id = user_id;
  // The account id names the chat; the number above goes along as the peer's user id.
  session.session_id = stu_info_.accid;
  chat_starter_(session);
  // Comes last because the list box answers by closing, and this row goes with it.
  emit SignalCloseStuList();
}
