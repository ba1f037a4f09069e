/*
 * Walks through the student search in the real main window: a search in the top bar leads to a
 * card, the card to the student's details, and from there a remark name is stored and the trial
 * notice opened and closed. The steps build on each other, so each reply is awaited through the
 * widgets' own state before the next step. The window starts on the fixture's closed port, and the
 * service's host is put back before the search.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/app_config.h"
#include "my_student/my_student_start_up.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "my_student/ui/search_stu_item.h"
#include "my_student/ui/search_student_form.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "platform/nim/nim_http.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_top_bar_form_ex.h"
#include "shell/startup/meta_type_list.h"
#include "tests/shell/main_window_test_support.h"
#include "ui_kit/u_line_edit.h"

namespace {

// The main window with the students' start-up against the development service:
// the top bar's search field, page 8, a card and the pop-ups it opens.
class StudentSearchWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterMetaTypes();
    nim_http_init();
    nim_http_set_ca_file(Service().caFile().c_str());
    ASSERT_TRUE(UseDemoSessionOnResetData());
    CurrentUserInfo::GetInstance().SetUserId("501");
  }

  // Read while the test object is built, before the fixture in the test body points the host at
  // its closed port.
  std::string api_host_ = AppConfig::GetApiHost();
};

TEST_F(StudentSearchWindowTest, TheTopBarSearchShowsCardsWhoseDetailsRenameAndOfferTheTrial) {
  MainWindowFixture fixture;
  StartMyStudent();
  // The window's own start-up requests need a signed-in teacher: they fail on
  // the fixture's closed port; the students' requests reach the service.
  MainWindow* window = fixture.Open();
  AppConfig::SetApiHost(api_host_);
  window->TopBar()->SearchField()->setText(QString::fromUtf8("林"));
  emit window->TopBar()->SearchField()->SignalSearchTea();
  // The page has changed by the time the emit returns; only the search reply is waited for.
  ASSERT_EQ(window->CurrentPage(), kPageSearch);
  auto* page = qobject_cast<SearchStudentForm*>(window->Page(kPageSearch));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitUntil([page] { return !page->IsBusy(); }));
  ASSERT_EQ(page->Cards().size(), 1u);

  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(page->Cards()[0]->ProvinceLabel(), &press);
  // No opener is set on the card here: the wiring of the running program has to create the details
  // as a child of the main window.
  MainStuHomepageForm* homepage = window->findChild<MainStuHomepageForm*>();
  ASSERT_NE(homepage, nullptr);
  EXPECT_TRUE(homepage->isVisible());
  ASSERT_TRUE(WaitUntil([homepage] { return homepage->Student().parentName == u"林小雨"; }));
  EXPECT_EQ(homepage->Student().accid, "s_lin_xiaoyu");

  // A remark name from the pop-up is stored and shown, and comes back with her details.
  homepage->DetailForm()->RemarkButton()->click();
  RemarkNameFormEx* remark = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // The remark window is a top-level window of its own, so it is sought here; once found, it is
    // not replaced by later ones.
    remark = remark != nullptr ? remark : qobject_cast<RemarkNameFormEx*>(top);
  }
  ASSERT_NE(remark, nullptr);
  remark->NameEdit()->setText(QString::fromUtf8("小雨"));
  remark->OkButton()->click();
  ASSERT_TRUE(WaitUntil([homepage] {
    return homepage->DetailForm()->RemarkLabel()->text() == QString::fromUtf8("小雨");
  }));
  // The label could have been filled from the pop-up alone. Loading the student again asks the
  // service for the name it stored.
  homepage->ShowStudent(2001, "s_lin_xiaoyu");
  ASSERT_TRUE(WaitUntil([homepage] { return homepage->Student().remarkName == u"小雨"; }));

  homepage->DetailForm()->TrialButton()->click();
  PopTrailFormEx* notice = window->findChild<PopTrailFormEx*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->parentWidget(), window);
  // The start button is enabled only after a while, and the minutes are read once it is.
  ASSERT_TRUE(WaitUntil([notice] { return notice->StartButton()->isEnabled(); }));
  EXPECT_EQ(notice->MinutesLabel()->text(), "30");
  EXPECT_TRUE(window->Cover()->isVisible());
  notice->CloseButton()->click();
  // Closing the notice must also take the cover off the main window, and at once, as nothing is
  // waited for.
  EXPECT_FALSE(window->Cover()->isVisible());
}

}  // namespace
