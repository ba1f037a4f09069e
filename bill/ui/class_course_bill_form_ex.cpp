/*
 * Shows one class course bill: its amounts, its times and a table of students.
 * ShowClassCourseBillForm finds the window by record id, or creates it and asks BillManager for
 * the bill. The answer comes back as a manager signal that reaches all open windows of this class,
 * and each keeps the one whose tradeNo is its own record id. ShowBill then fills the labels and
 * replaces the student rows. InitWindow makes the connection, so it has to run before the answer
 * arrives.
 */
#include "bill/ui/class_course_bill_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bill/bill_manager.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/bill_window_frame.h"
#include "bill/ui/bill_windows.h"
#include "bill/ui/student_item_form_ex.h"
#include "foundation/string_util.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

// Rows and lines appear in the order they are added here, so moving a call moves its row in the
// window. The student table is built last and lands at the bottom.
ClassCourseBillFormEx::ClassCourseBillFormEx(int64_t record_id, QWidget* parent)
    : BaseWindow(parent),
      record_id_(record_id),
      frame_(std::make_unique<BillWindowFrame>(this, 22)) {
  frame_->title->setText(QObject::tr("CLASS_COURSE_BILL_LB_TITLE"));
  QVBoxLayout* income = frame_->AddColumn(0);
  lb_income_ =
      frame_->AddValueRow(income, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_INCOME"), "lb_text_3");
  frame_->AddLine("lb_seprator_4");
  QVBoxLayout* deal = frame_->AddColumn(16);
  lb_type_ = frame_->AddValueRow(deal, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_TYPE"), "lb_text_3");
  lb_gmttime_ =
      frame_->AddValueRow(deal, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_GMTTIME"), "lb_text_3");
  frame_->AddLine("lb_seprator_dotted_2");
  QVBoxLayout* money = frame_->AddColumn(16);
  lb_price_ = frame_->AddValueRow(money, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_PRICE"), "lb_text_3");
  lb_total_time_ =
      frame_->AddValueRow(money, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_TIME"), "lb_text_3");
  lb_total_income_ =
      frame_->AddValueRow(money, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_TOAL"), "lb_text_3");
  lb_service_cost_ =
      frame_->AddValueRow(money, QObject::tr("CLASS_COURSE_BILL_LB_TITLE_SERVICE"), "lb_text_3");
  // Starting texts, shown until ShowBill replaces them. The type is not touched by ShowBill and
  // keeps this text, while the service cost has no starting text and stays empty until a bill
  // arrives.
  lb_income_->setText(QObject::tr("CLASS_COURSE_BILL_LB_INCOME"));
  lb_type_->setText(QObject::tr("CLASS_COURSE_BILL_LB_TYPE"));
  lb_gmttime_->setText(QObject::tr("CLASS_COURSE_BILL_LB_GMTTIME"));
  lb_price_->setText(QObject::tr("CLASS_COURSE_BILL_LB_PRICE"));
  lb_total_time_->setText(QObject::tr("CLASS_COURSE_BILL_LB_TOTAL_TIME"));
  lb_total_income_->setText(QObject::tr("CLASS_COURSE_BILL_LB_TOTAL_INCOME"));
  BuildStudentTable();
}

// Defined here because the header merely forward-declares BillWindowFrame, and the unique_ptr
// needs the full type to delete it.
ClassCourseBillFormEx::~ClassCourseBillFormEx() = default;

// Builds fixed column heads with stretches 2:2:1 above a scroll area, so the heads stay in place
// while the students scroll.
void ClassCourseBillFormEx::BuildStudentTable() {
  QVBoxLayout* table = frame_->AddColumn(0);
  table->addWidget(MakeLabel("lb_seprator_4", frame_->frame, QSize(0, 1)));
  auto* head = new QHBoxLayout();
  head->setSpacing(0);
  head->addWidget(MakeLabel("lb_my_student_text_item_2", frame_->frame, QSize(0, 40),
                            QObject::tr("CLASS_COURSE_BILL_LB_TITLE_STUDENT")),
                  2);
  head->addWidget(MakeLabel("lb_my_student_text_item_2", frame_->frame, QSize(0, 40),
                            QObject::tr("CLASS_COURSE_BILL_LB_TITLE_DURATION")),
                  2);
  head->addWidget(MakeLabel("lb_my_student_text_item_2", frame_->frame, QSize(0, 40),
                            QObject::tr("CLASS_COURSE_BILL_LB_TITLE_COST")),
                  1);
  table->addLayout(head);
  table->addWidget(MakeLabel("lb_seprator_4", frame_->frame, QSize(0, 1)));
  auto* scroll = new QScrollArea(frame_->frame);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the inner widget follow the viewport's width and grow as rows are added. Otherwise it
  // would keep its own size, although the rows come long after this call.
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(145);
  wid_students_ = new QWidget(scroll);
  wid_students_->setObjectName("wid_1");
  auto* students_column = new QVBoxLayout(wid_students_);
  students_column->setSpacing(0);
  students_column->setContentsMargins(0, 0, 0, 0);
  // The student rows get a layout of their own inside the column. Rows appended later therefore
  // stay above the stretch, which pushes a short list to the top.
  layout_students_ = new QVBoxLayout();
  layout_students_->setSpacing(0);
  students_column->addLayout(layout_students_);
  students_column->addStretch(1);
  scroll->setWidget(wid_students_);
  table->addWidget(scroll, 1);
}

// The registry key is the record id as decimal text. GetClassCourseBillForm builds the same text,
// so both must change together or open windows are no longer found.
std::u16string ClassCourseBillFormEx::GetWindowId() const { return Int64ToStringW(record_id_); }

void ClassCourseBillFormEx::InitWindow() {
  setObjectName("wid_1");
  setWindowTitle(QObject::tr("CLASS_COURSE_BILL_WINDOW_TITLE"));
  setFixedWidth(412);
  frame_->Finish(this, true);
  connect(&BillManager::GetInstance(), &BillManager::SignalGetClassCourseBillEnd, this,
          &ClassCourseBillFormEx::SlotShowDetailBillForms);
}

void ClassCourseBillFormEx::SlotShowDetailBillForms(int code, std::u16string msg,
                                                    const BillClassCourse& bill) {
  // With windows for 7 and 8 open, an answer for 7 reaches both, and the window for 8 leaves here.
  // The test comes before the code check so that a failure is reported just by the window it
  // belongs to.
  if (bill.tradeNo != record_id_) {
    return;
  }
  // A failed answer carries no bill: filling from it would show a zero income
  // and a date that never was.
  if (code != 0) {
    ShowTimedMsgBox(QObject::tr("BILL_LIST_GET_FAIL_MSGBOX").toStdU16String() + msg,
                    QObject::tr("COMMON_VEXA").toStdU16String(), 3);
    return;
  }
  ShowBill(bill);
}

// Can run again for a newer answer: label texts are overwritten and the student rows are rebuilt
// from the bill. It does not compare the bill with record_id_; the slot has done that.
void ClassCourseBillFormEx::ShowBill(const BillClassCourse& bill) {
  const QString yuan = QObject::tr("COMMON_YUAN");
  lb_income_->setText("+" + BillTexts::Fixed(bill.teacherGet, 2) + yuan);
  lb_gmttime_->setText(BillTexts::LocalMinuteText(bill.startTime));
  lb_price_->setText(BillTexts::Fixed(bill.dealCharge, 1) + QObject::tr("COMMON_PRICE_UNIT"));
  // Dividing by 60 turns the duration into minutes: 5400 shows as 90.
  lb_total_time_->setText(QString::number(bill.duration / 60) + QObject::tr("COMMON_MINUTES"));
  lb_total_income_->setText(BillTexts::Fixed(bill.totalFee, 2) + yuan);
  // The service cost is what the teacher does not get of the total fee: 120 and 96.5 show as
  // "-23.50" before the unit.
  lb_service_cost_->setText(
      "-" + BillTexts::Fixed(BillTexts::FenDifference(bill.totalFee, bill.teacherGet), 2) + yuan);
  // StudentRows returns a separate list, so the layout can change during the loop. Clearing the
  // parent takes a row off the window at once, while deleteLater leaves its destruction to the
  // event loop.
  for (StudentItemFormEx* row : StudentRows()) {
    layout_students_->removeWidget(row);
    row->setParent(nullptr);
    row->deleteLater();
  }
  for (const BillClassCourseStudent& student : bill.listenRecords) {
    auto* row = new StudentItemFormEx(wid_students_);
    row->SetStudentInfo(student);
    layout_students_->addWidget(row);
  }
}

// Collects the rows in layout order. Items without a widget, or with another kind of widget, fail
// the cast and are skipped.
QList<StudentItemFormEx*> ClassCourseBillFormEx::StudentRows() const {
  QList<StudentItemFormEx*> rows;
  for (int i = 0; i < layout_students_->count(); ++i) {
    if (auto* row = dynamic_cast<StudentItemFormEx*>(layout_students_->itemAt(i)->widget())) {
      rows.append(row);
    }
  }
  return rows;
}

// A null result means no window of this class was found for the bill, which
// ShowClassCourseBillForm takes as the cue to create one.
ClassCourseBillFormEx* GetClassCourseBillForm(int64_t record_id) {
  return qobject_cast<ClassCourseBillFormEx*>(WindowRegistry::GetInstance().GetWindow(
      ClassCourseBillFormEx::kClassName, Int64ToStringW(record_id)));
}

void ShowClassCourseBillForm(int64_t record_id) {
  ClassCourseBillFormEx* window = GetClassCourseBillForm(record_id);
  if (window == nullptr) {
    window = new ClassCourseBillFormEx(record_id);
    window->Create();
    // Asked for a new window alone, once it exists to take the answer. A window that is already
    // open keeps the bill it shows.
    BillManager::GetInstance().GetClassCourseBill(record_id);
  }
  // Calling show on a visible window does nothing, so it is hidden first and then shown afresh.
  window->hide();
  window->show();
}
