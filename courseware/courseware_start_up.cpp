/*
 * Connects the courseware library to start-up, the lesson picker and the main window, and offers
 * deck conversion to lessons. StartCourseware only registers: loading the record is left to a plan
 * step, the manager is reached through a getter, and the library page is built when the slot's
 * create is called. ConvertLocalDeck works apart from these and hands its request to TransformPPT.
 */
#include "courseware/courseware_start_up.h"

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_picker_fill.h"
#include "courseware/doc_db_record.h"
#include "courseware/transform_ppt.h"
#include "courseware/ui/courseware_main_form_ex.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/startup/start_up_plan.h"

namespace {

// The cast is unchecked, so page must be a widget that this slot's create made.
CoursewareMainFormEx* LibraryPage(QWidget* page) {
  return static_cast<CoursewareMainFormEx*>(page);
}

MainWindowPage CoursewarePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) -> QWidget* { return new CoursewareMainFormEx(parent); };
  // The int and pointer arguments are ignored; activation shows the PPT tab whatever they hold.
  slot.activate = [](QWidget* page, int, void*) { LibraryPage(page)->ShowPPTTab(); };
  slot.leave = [](QWidget* page) { LibraryPage(page)->CancelPendingRequests(); };
  slot.go_backward = [](QWidget* page) { LibraryPage(page)->GoBackward(); };
  slot.go_forward = [](QWidget* page) { LibraryPage(page)->GoForward(); };
  slot.history_values = [](QWidget* page) {
    // The pair holds the folder id first and the type second.
    return std::make_pair(LibraryPage(page)->GetCurrentFolderId(),
                          LibraryPage(page)->GetCurrentType());
  };
  slot.set_background_style = [](QWidget* page, const QString& name) {
    LibraryPage(page)->SetBackgroundStyle(name);
  };
  slot.turn_to_error_book = [](QWidget* page) { LibraryPage(page)->TurnToErrorBookPage(); };
  return slot;
}

}  // namespace

void StartCourseware(StartUpPlan& plan) {
  plan.Set(StartUpStep::kCoursewareStore, [] { DocDbRecord::GetInstance()->Load(); });
  SetCoursewarePickerPort(MakeCoursewarePickerPort(
      []() -> CourseWareInfoManager& { return CourseWareInfoManager::GetInstance(); }));
  GetMainWindowPages()[kPageCourseware] = CoursewarePageSlot();
}

void ConvertLocalDeck(const std::u16string& folder, bool ask_first,
                      std::function<void(bool ok, const std::u16string& file_name,
                                         const std::vector<std::string>& page_urls)>
                          done) {
  TransformPPTParam param;
  param.outputDir = folder;
  param.askFirst = ask_first;
  // done is copied into the completion and called without a check, so it must not be empty.
  param.completion = [done](bool ok, const TransformPPTInfo& info) {
    done(ok, info.fileName, info.pageUrls);
  };
  TransformPPT::GetInstance()->Start(std::move(param));
}
