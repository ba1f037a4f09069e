/*
 * Shows a notice with the free trial minutes left for one student and starts a trial call on
 * request. ShowTrailGuide stores the student, darkens the main window and asks the service for the
 * minutes; the answer passes through SignalGetTimeEnd to SlotGetTimeEnd, which enables the start
 * button only when minutes are left. Both buttons end by lifting the darkening and closing the
 * notice, which deletes it. A caller must therefore not use the pointer after either of them.
 */
#include "my_student/ui/pop_trail_form_ex.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "call/vexa_invite_manager.h"
#include "foundation/queued_on_gui.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/string_util.h"
#include "my_student/api/api_my_student.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/dialog_look.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/message_facade.h"

namespace {

QLabel* TrailLabel(const char* style_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(style_name);
  // Plain text keeps QLabel from guessing the format and reading markup into a text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPushButton* TrailButton(const char* style_name, const QString& text, int width, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(style_name);
  button->setFixedSize(width, 30);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

PopTrailFormEx::PopTrailFormEx(QWidget* parent) : QWidget(parent) {
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<std::string>("std::string");
  // Closing destroys the notice, so an answer still on its way may find it gone; the request goes
  // through WeakOnGui for that reason.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  // The default target of the call; SetCallStarter replaces it before the button is used.
  call_starter_ = [](const One2OneCallInfo& call) {
    VexaInviteManager::GetInstance()->StartCalling(call);
  };
  QFrame* frame = dialog_look::AddShadowFrame(this, QMargins(4, 4, 4, 4));
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(22, 28, 22, 17);
  QLabel* title =
      TrailLabel("lb_text_327", QCoreApplication::translate("PopTrailForm", "试听课须知"), frame);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  column->addSpacerItem(new QSpacerItem(20, 15, QSizePolicy::Minimum, QSizePolicy::Fixed));
  auto* sentence = new QHBoxLayout();
  sentence->setSpacing(2);
  sentence->addWidget(
      TrailLabel("lb_text_351", QCoreApplication::translate("PopTrailForm", "该学生还有"), frame));
  lb_minutes_ = TrailLabel("lb_text_351", QStringLiteral("0"), frame);
  lb_minutes_->setAlignment(Qt::AlignCenter);
  sentence->addWidget(lb_minutes_);
  sentence->addWidget(TrailLabel(
      "lb_text_351", QCoreApplication::translate("PopTrailForm", "分钟的免费试"), frame));
  // The three labels read as one sentence, the number between the words.
  sentence->addStretch(1);
  column->addLayout(sentence);
  // One key per line, so that each line is one translation.
  const QStringList explanation = {
      QCoreApplication::translate("PopTrailForm", "听时间，在学生充值以前，老"),
      QCoreApplication::translate("PopTrailForm", "师可以根据实际情况，向学生"),
      QCoreApplication::translate("PopTrailForm", "发起免费试听课，从而更好地"),
      QCoreApplication::translate("PopTrailForm", "获取学生的信任哦~")};
  column->addWidget(TrailLabel("lb_text_351", explanation.join('\n'), frame));
  column->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(14);
  btn_close_ =
      TrailButton("btn_26", QCoreApplication::translate("PopTrailForm", "再聊聊"), 96, frame);
  btn_start_ =
      TrailButton("btn_25", QCoreApplication::translate("PopTrailForm", "发起试听课"), 106, frame);
  buttons->addWidget(btn_close_);
  buttons->addWidget(btn_start_);
  column->addLayout(buttons);
  // Stays disabled until the service has reported more than 0 minutes.
  btn_start_->setEnabled(false);

  connect(btn_start_, &QPushButton::clicked, this, &PopTrailFormEx::SlotStartTrailCall);
  connect(btn_close_, &QPushButton::clicked, this, &PopTrailFormEx::SlotClose);
  connect(this, &PopTrailFormEx::SignalGetTimeEnd, this, &PopTrailFormEx::SlotGetTimeEnd);
}

PopTrailFormEx::~PopTrailFormEx() = default;

// Darkens the main window, which SlotClose or SlotStartTrailCall has to undo. The label and the
// button are reset first, so that nothing from an earlier student shows while the answer is on its
// way.
void PopTrailFormEx::ShowTrailGuide(const MyStudentInfo& student, int x, int y) {
  MainWindowSetBlack(true);
  // Stored before the request, because SlotGetTimeEnd compares the id in the answer with this
  // student.
  student_ = student;
  lb_minutes_->setText(QStringLiteral("0"));
  btn_start_->setEnabled(false);
  RequestTrailTime(student_.parentId);
  // Both coordinates must be given: x = -1 with y = 200 moves nothing.
  if (x != -1 && y != -1) {
    move(x, y);
  }
  show();
}

void PopTrailFormEx::RequestTrailTime(const std::string& student_id) {
  ApiMyStudent::ApiGetTrialCourseRemain(
      student_id, WeakOnGui<ApiMyStudent::TrialRemainCallback>(
                      *this, [this](int code, const std::u16string& message, const std::string& id,
                                    int remain_minutes) {
                        emit SignalGetTimeEnd(code, message, id, remain_minutes);
                      }));
}

// Takes the answer for the shown student only. With 15 minutes the label reads 15 and the button
// is enabled; with 0 it stays disabled. On failure the label and the button stay as ShowTrailGuide
// left them, and a timed message gives the reason.
void PopTrailFormEx::SlotGetTimeEnd(int code, std::u16string message, std::string student_id,
                                    int remain_minutes) {
  if (student_id != student_.parentId) {
    return;
  }
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    return;
  }
  remain_trail_minutes_ = remain_minutes;
  lb_minutes_->setText(QString::number(remain_minutes));
  btn_start_->setEnabled(remain_minutes > 0);
}

// Builds the call from the stored student and the minutes last reported, hands it over and closes
// the notice.
void PopTrailFormEx::SlotStartTrailCall() {
  // Disabled at once, so a second click cannot start another call before the notice is gone.
  btn_start_->setEnabled(false);
  One2OneCallInfo call;
  call.launchFrom = "pc_trial_course";
  int64_t callee = 0;
  // The id is text in the student's record and a number in the call: "12345" becomes 12345. When
  // the conversion fails, 0 is used and not whatever was left in callee.
  call.calleeId = StringToInt64(student_.parentId, &callee) ? callee : 0;
  call.peerAccid = student_.accid;
  call.peerName = UTF16ToUTF8(student_.parentName);
  call.peerLogoUrl = student_.portraitUrl;
  call.isTrialCourse = true;
  call.trialCourseRemainTime = remain_trail_minutes_;
  call_starter_(call);
  MainWindowSetBlack(false);
  // Comes last, since closing schedules the deletion of the form whose fields were read above.
  close();
}

void PopTrailFormEx::SlotClose() {
  // Pairs with the darkening in ShowTrailGuide; without it the main window would stay dark after
  // the notice is gone.
  MainWindowSetBlack(false);
  close();
}

// A subclass of QWidget does not draw its style sheet background by itself, so it is painted here.
void PopTrailFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
