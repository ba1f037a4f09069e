#pragma once

#include <functional>

#include "foundation/records/bill_info.h"
#include "foundation/records/one2one_call_info.h"

class QWidget;

// An evaluation form as the evaluation dialog hosts it.
struct EvaluateFormHandle {
  QWidget* widget = nullptr;
  // Shows another record in the same form.
  std::function<void(const BillInfo& record)> setBillInfo;
};

// The lesson windows the lesson core opens but cannot link: the lesson window's
// start-up fills them. A function nobody filled opens nothing.
struct LessonWindowFunctions {
  // Shows, raises and activates the open lesson window, or creates one for the call.
  std::function<void(const One2OneCallInfo& info)> showClassOnlineWindow;
  std::function<QWidget*()> getClassOnlineWindow;
  // Shows the open large evaluation window, or creates one for the course.
  std::function<void(const BillInfo& detail)> showLargeEvaluateForm;
  std::function<QWidget*()> getBillForm;
  std::function<void(double teacher_amount, double deal_charge, double pay_amount)> showBillForm;
  // Makes the evaluation form for record as a child of parent; closed runs
  // each time the form says it is done with its record.
  std::function<EvaluateFormHandle(const BillInfo& record, QWidget* parent,
                                   std::function<void()> closed)>
      makeEvaluateForm;
};

// The process-wide table.
LessonWindowFunctions& GetLessonWindowFunctions();
