#include "homepage/homepage_start_up.h"

#include "homepage/api/api_homepage.h"
#include "homepage/ui/homepage_entrance.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"

namespace {

// Page 5, reloaded at every switch; the personal pop-up's figures come from the
// same detail request.
void StartTeacherHomepage() {
  MainWindowPage& slot = GetMainWindowPages()[kPageHomepage];
  slot.create = [](QWidget* parent) { return new HomepageEntrance(parent); };
  slot.activate = [](QWidget* page, int sub, void* data) {
    static_cast<HomepageEntrance*>(page)->SwitchPage(sub, data, true);
  };
  GetMainWindowServices().request_teacher_detail = [](const std::string& user_id,
                                                      MainWindowServices::TeacherDetailDone done) {
    ApiGetScholarDetail(
        user_id, [done](int code, const std::u16string& /*msg*/, const TeacherBasicInfo& info) {
          if (done) {
            done(code, info.studentNum, info.priceOnline, info.totalTeach);
          }
        });
  };
}

}  // namespace

void StartHomepage() { StartTeacherHomepage(); }
