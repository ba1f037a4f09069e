/*
 * Builds the boxes, dialogs and summary windows around a lesson, each from sample values, and
 * registers one page for each. The evaluation pages share the record from GalleryLesson.
 * MakePhoneScan and MakeEvaluateDialog do their program-wide set-up before they create a widget,
 * and the calls table set by MakePhoneScan stays in place after it returns.
 */
#include "gallery.h"
#include "lesson/core/ui/evaluate_dialog.h"
#include "lesson/window/lesson_window_start_up.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/class_function_box.h"
#include "lesson/window/ui/class_online_summary_window.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "lesson/window/ui/mission_box.h"
#include "lesson/window/ui/phone_scan_form.h"
#include "lesson/window/ui/upload_error_form_ex.h"
#include "foundation/literal_text.h"

namespace {

// Gallery builders take no arguments, so the two wrappers below each fix one kind and share the
// same amount of 1.5.
QWidget* MakeMission(int kind) {
  auto* box = new MissionBox;
  box->ShowMission({1.5, kind});
  return box;
}

QWidget* MakePaidMission() { return MakeMission(MissionInfo::kPaid); }

QWidget* MakeQuietMission() { return MakeMission(MissionInfo::kQuietClassroom); }

QWidget* MakeFunctionBox() {
  auto* box = new ClassFunctionBox;
  box->SetTipText(GetLiteralTextW("network_connection_stable_check_network"));
  box->SetButtonText(GetLiteralTextW("coach_end"));
  return box;
}

// Half-way: the first step done, the second running.
QWidget* MakeAfterClass() {
  auto* box = new AfterClassBox;
  // The order of the two calls makes the half-way state: the course is reported over first, and
  // only then does the upload step begin.
  box->ShowCourseOver(true);
  box->SlotUploadRes();
  return box;
}

QWidget* MakeBill() {
  auto* bill = new BillFormEx(96, 24, 120);
  bill->InitWindow();
  return bill;
}

// The service answers at once with a demo upload page.
QWidget* MakePhoneScan() {
  // Only this one entry is filled; the others keep their default state. The table has to be set
  // before RefreshQrcode, so that the demo answer is in place by then. For id 7001 the address
  // ends in imId=7001.
  LessonWindowCalls calls;
  calls.get_phone_upload_url = [](int64_t im_id, LessonWindowCalls::AddressCallback done) {
    done(0, u"", "https://localhost/weixin/upload?imId=" + std::to_string(im_id));
  };
  SetLessonWindowCalls(calls);
  auto* form = new PhoneScanForm;
  form->RefreshQrcode(7001);
  return form;
}

QWidget* MakeSummary() {
  auto* window = new ClassOnlineSummaryWindow(41);
  window->InitWindow();
  return window;
}

// Sample lesson for the evaluation pages, with the same course id, 41, as the summary page.
BillInfo GalleryLesson() {
  BillInfo bill;
  bill.courseId = 41;
  bill.name = "林小雨";
  bill.teacherAmount = 120.5;
  bill.canAppraise = true;
  return bill;
}

QWidget* MakeLargeEvaluate() {
  auto* window = new LargeEvaluateFormEx(GalleryLesson());
  window->InitWindow();
  return window;
}

// Two of five questions passed on, the rest being uploaded.
QWidget* MakeUploadError() {
  std::vector<ErrorPictureItem> items;
  // Ids 1 and 2 get a picture address and ids 3 to 5 the word page as their source. The last item,
  // id 5 at index 4, is then given an address of its own, which leaves ids 3 and 4 with page.
  for (int64_t id = 1; id <= 5; ++id) {
    items.push_back({id, id <= 2 ? "https://localhost/question.png" : "page",
                     u"res/images/image_common/logo.png"});
  }
  items[4].source = "https://localhost/last.png";
  auto* form = new UploadErrorFormEx(88, items);
  form->Start();
  return form;
}

// The lesson core's dialog over unrated lessons, with the form this subsystem makes.
QWidget* MakeEvaluateDialog() {
  // Runs before the dialog is made, so the form it supplies is already available.
  StartLessonWindows();
  return new EvaluateDialog({GalleryLesson()}, {}, nullptr);
}

const bool kPaid = RegisterGalleryPage("lesson_mission_box_paid", &MakePaidMission);
const bool kQuiet = RegisterGalleryPage("lesson_mission_box_quiet", &MakeQuietMission);
const bool kFunction = RegisterGalleryPage("lesson_function_box", &MakeFunctionBox);
const bool kAfter = RegisterGalleryPage("lesson_after_class_box", &MakeAfterClass);
const bool kBill = RegisterGalleryPage("lesson_bill_form", &MakeBill);
const bool kSummary = RegisterGalleryPage("lesson_summary_window", &MakeSummary);
const bool kLargeEvaluate = RegisterGalleryPage("lesson_large_evaluate", &MakeLargeEvaluate);
const bool kUploadError = RegisterGalleryPage("lesson_upload_error", &MakeUploadError);
const bool kEvaluateDialog = RegisterGalleryPage("lesson_evaluate_dialog", &MakeEvaluateDialog);
const bool kPhone = RegisterGalleryPage("lesson_phone_scan", &MakePhoneScan);

}  // namespace
