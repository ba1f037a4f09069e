/*
 * Supplies the working set of courseware notices: a timed message, a box for a folder that was not
 * deleted, and the main window's loading cover. The set is built on the first call and shared
 * afterwards, so a member replaced through the returned reference stays replaced for later
 * callers.
 */
#include "courseware/courseware_notices.h"

#include "foundation/literal_text.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/message_facade.h"

namespace {

void ShowFolderNotEmpty() {
  auto* form = new ConfirmationPopUpForm(nullptr);
  form->SetTitle(GetLiteralText("cant_delete").toStdU16String());
  form->SetHeadline(GetLiteralTextW("courseware_folder_not_deleted"));
  form->SetContent(GetLiteralTextW("order_avoid_deletion_by_mistake"));
  form->ShowTextPage();
  form->HideLeftButton();
  form->SetRightButtonText(GetLiteralTextW("known"));
  form->SetRightButtonCallback([] {});
  form->show();
}

void ShowLoading(bool shown) {
  // Without a main window the request is dropped, not kept for later.
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(shown);
  }
}

}  // namespace

CoursewareNotices& GetCoursewareNotices() {
  static CoursewareNotices notices{
      [](const std::u16string& text) { ShowTimedMsgBox(text, u"提示", 3); }, &ShowFolderNotEmpty,
      &ShowLoading};
  return notices;
}
