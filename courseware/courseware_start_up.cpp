#include "courseware/courseware_start_up.h"

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_picker_fill.h"
#include "courseware/doc_db_record.h"
#include "courseware/transform_ppt.h"
#include "shell/startup/start_up_plan.h"

void StartCourseware(StartUpPlan& plan) {
  plan.Set(StartUpStep::kCoursewareStore, [] { DocDbRecord::GetInstance()->Load(); });
  SetCoursewarePickerPort(MakeCoursewarePickerPort(
      []() -> CourseWareInfoManager& { return CourseWareInfoManager::GetInstance(); }));
}

void ConvertLocalDeck(const std::u16string& folder, bool ask_first,
                      std::function<void(bool ok, const std::u16string& file_name,
                                         const std::vector<std::string>& page_urls)>
                          done) {
  TransformPPTParam param;
  param.outputDir = folder;
  param.askFirst = ask_first;
  param.completion = [done](bool ok, const TransformPPTInfo& info) {
    done(ok, info.fileName, info.pageUrls);
  };
  TransformPPT::GetInstance()->Start(std::move(param));
}
