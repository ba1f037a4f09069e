#include "courseware/courseware_start_up.h"

#include "courseware/doc_db_record.h"
#include "shell/startup/start_up_plan.h"

void StartCourseware(StartUpPlan& plan) {
  plan.Set(StartUpStep::kCoursewareStore, [] { DocDbRecord::GetInstance()->Load(); });
}
