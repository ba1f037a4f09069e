#pragma once

#include <functional>

#include "foundation/records/bill_info.h"
#include "foundation/records/one2one_call_info.h"

class QWidget;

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
};

// The process-wide table.
LessonWindowFunctions& GetLessonWindowFunctions();
