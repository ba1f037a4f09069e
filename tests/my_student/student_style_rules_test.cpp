/*
 * Builds eight student pages in turn, without showing them, and checks that the program's style
 * sheets have a rule for the object name of each push button found inside. The sheets are read
 * once before the loop, and one page is destroyed before the next is built.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <memory>

#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/search_student_form.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "student_fixture.h"
#include "tests/support/program_style_sheets.h"

// A button that no style rule names is drawn as the platform's bare grey button
// among the pages' own looks.
TEST(StudentStyleRules, EveryButtonOfTheStudentPagesHasARule) {
  const QString sheets = ProgramStyleSheets();
  // Without sheets no lookup could mean anything, so the test stops here instead of reporting
  // button after button.
  ASSERT_FALSE(sheets.isEmpty()) << "VEXA_SOURCE_DIR must name the source folder";
  StudentRequests requests;
  const struct {
    const char* page;
    std::function<QWidget*()> make;
  } pages[] = {
      {"no students", [] { return new MyStuEmptyFormEx; }},
      {"student list", [] { return new MyStudentMainFormEx; }},
      {"student panel", [] { return new StuItemDetailFormEx; }},
      {"error notes", [] { return new ErrorNoteFormEx; }},
      {"friend applications", [] { return new FriendApplyListFormEx; }},
      {"student search", [] { return new SearchStudentForm; }},
      {"trial notice", [] { return new PopTrailFormEx; }},
      {"student details", [] { return new MainStuHomepageForm; }},
  };
  for (const auto& page : pages) {
    // The factory hands over a raw pointer; the unique_ptr deletes the page, and its children with
    // it, at the end of the pass.
    std::unique_ptr<QWidget> made(page.make());
    // The search goes through the whole subtree but sees only buttons that exist right after
    // construction.
    for (const QPushButton* button : made->findChildren<QPushButton*>()) {
      EXPECT_TRUE(SheetsStyle(sheets, button->objectName()))
          << page.page << ": button \"" << button->objectName().toStdString() << "\" "
          << button->text().toStdString();
    }
  }
}
