/*
 * Fetches one student's record and shows it in a framed pop-up. ShowStudent notes which student is
 * wanted, raises the main window's loading page and asks MyStudentManager; the answer comes back
 * by signal, is matched against the noted id, and then fills the detail panel and lowers the
 * loading page. A rename starts in the panel, goes through the opener to the remark-name window,
 * and returns to the panel by way of SignalRenameComplete.
 */
#include "my_student/ui/main_stu_homepage_form.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/string_util.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/my_student_manager.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/dialog_look.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/message_facade.h"

namespace {

// Without a main window the call does nothing.
void HomepageLoading(bool show) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(show);
  }
}

}  // namespace

MainStuHomepageForm::MainStuHomepageForm(QWidget* parent) : QWidget(parent) {
  // Qt has to know these types by name before it can copy them as arguments of a queued signal, so
  // they are registered before any connection is made.
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<MyStudentInfo>("MyStudentInfo");
  setFixedSize(kWidth, kHeight);
  remark_opener_ = [](const std::string& student_id, const std::u16string& name,
                      const std::u16string& remark, RemarkDone done) {
    ShowRemarkNameForm(student_id, name, remark, std::move(done));
  };
  QFrame* frame = dialog_look::AddShadowFrame(this, QMargins(6, 6, 6, 6));
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);

  auto* title_bar = new QWidget(frame);
  title_bar->setObjectName("wid_title");
  title_bar->setFixedHeight(kTitleHeight);
  auto* title_row = new QHBoxLayout(title_bar);
  title_row->setSpacing(0);
  title_row->setContentsMargins(15, 0, 15, 0);
  auto* title =
      new QLabel(QCoreApplication::translate("MainStuHomepageFormUi", "学生详情"), title_bar);
  title->setObjectName("lb_text_31");
  title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  title_row->addWidget(title);
  btn_close_ = new QPushButton(title_bar);
  btn_close_->setObjectName("btn_close_1");
  btn_close_->setFixedSize(15, 15);
  btn_close_->setCursor(Qt::PointingHandCursor);
  title_row->addWidget(btn_close_);
  column->addWidget(title_bar);

  detail_form_ = new StuItemDetailFormEx();
  // Leaves room for the frame's margins of 6 on each side: 517 - 12 = 505 wide, and 630 - 40 - 12
  // = 578 high under the title bar.
  detail_form_->setFixedSize(kWidth - 12, kHeight - kTitleHeight - 12);
  column->addWidget(detail_form_);
  detail_form_->SetRemarkNameCallback(ToWeakCallback([this] { OpenRemarkNameForm(); }));
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), frame);

  connect(btn_close_, &QPushButton::clicked, this, &MainStuHomepageForm::SlotClose);
  connect(detail_form_, &StuItemDetailFormEx::SignalSwitchPage, this,
          &MainStuHomepageForm::SlotClose);
  connect(detail_form_, &StuItemDetailFormEx::SignalTurnToCreatePage, this,
          &MainStuHomepageForm::SlotTurnToCreatePage);
  connect(detail_form_, &StuItemDetailFormEx::SignalShowPopTrailGuide, this,
          &MainStuHomepageForm::SignalShowPopTrailGuide);
  // The manager is a shared instance, so this signal can also bring replies that others asked for;
  // the slot has to sift them by id.
  connect(MyStudentManager::GetInstance(), &MyStudentManager::SignalGetStudentDetailInfoResult,
          this, &MainStuHomepageForm::SlotGetStudentDetailInfoResult);
  connect(this, &MainStuHomepageForm::SignalRenameComplete, this,
          &MainStuHomepageForm::SlotRenameComplete);
}

MainStuHomepageForm::~MainStuHomepageForm() = default;

// The id is kept as text because the reply's parentId is compared with it as a string: 42 is kept
// as "42". Both fields are set before the request goes out, so even an immediate reply finds them.
// A second call overwrites them, and from then on only the newer student is awaited.
void MainStuHomepageForm::ShowStudent(int64_t student_id, const std::string& accid) {
  HomepageLoading(true);
  asked_id_ = Int64ToString(student_id);
  asked_accid_ = accid;
  MyStudentManager::GetInstance()->GetStudentDetailInfo(student_id);
}

void MainStuHomepageForm::SlotGetStudentDetailInfoResult(int code, std::u16string message,
                                                         MyStudentInfo& received) {
  // A late reply for a student asked for earlier would show one student's
  // details with another's account.
  if (asked_id_.empty() || received.parentId != asked_id_) {
    // A skipped reply leaves the loading page as it is; only the matching one, success or failure,
    // gets as far as lowering it.
    return;
  }
  // Cleared before the result is used, so a repeated reply for the same student is ignored until
  // ShowStudent asks again.
  asked_id_.clear();
  if (code == 0) {
    // Must come before the copy below, which is what the panel loads and what Student() returns.
    received.accid = asked_accid_;
    student_ = received;
    detail_form_->LoadStudent(student_);
  } else {
    ShowTimedMsgBox(message, u"提示", 3);
  }
  HomepageLoading(false);
}

void MainStuHomepageForm::OpenRemarkNameForm() {
  if (!remark_opener_) {
    return;
  }
  remark_opener_(student_.parentId, student_.parentName, student_.remarkName,
                 ToWeakCallback([this](const std::string& id, const std::u16string& name) {
                   // Sent as a signal rather than a direct call, so listeners outside can hear of
                   // the rename along with this form's own slot.
                   emit SignalRenameComplete(id, name);
                 }));
}

void MainStuHomepageForm::SlotRenameComplete(std::string student_id, std::u16string remark_name) {
  detail_form_->SlotSetRemarkName(student_id, remark_name);
}

void MainStuHomepageForm::SlotTurnToCreatePage(const MyStudentInfo& shown) {
  close();
  // The signal carries a pointer to this local copy, which is gone when the slot returns; a
  // receiver must take what it needs during the emission. Sub-page 1 is the error notes, which
  // cannot be shown without a student.
  MyStudentInfo student = shown;
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageMyStudent, 1, &student);
}

void MainStuHomepageForm::SlotClose() { close(); }

void MainStuHomepageForm::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
