#include "classroom/classroom_window_ports.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/plain_classroom_panels.h"
#include "classroom/ui/video_ceiling_tip.h"
#include "gallery.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

// The group-class window with its plain panels, in a class that has begun.
QWidget* MakeClassroomWindow() {
  auto* window = new MainClassroomFormEx(ClassroomWindowPorts(), [](MainClassroomFormEx* owner) {
    return static_cast<ClassroomPanels*>(new PlainClassroomPanels(owner));
  });
  window->Create();
  ClassroomPanels* panels = window->Panels();
  panels->SetCourseTitle(u"初二数学·一次函数精讲");
  panels->OnCourseStarted();
  panels->ShowNotice(
      QString::asprintf(QObject::tr("CLASSROOM_WELCOME_PEOPLE_JION_ROOM").toUtf8().constData(),
                        "林小雨")
          .toStdU16String(),
      "s_lin_xiaoyu");
  panels->ShowReceivedMessage(u"老师好！", u"林小雨", "s_lin_xiaoyu");
  panels->ShowReceivedMessage(u"第三题我不太懂", u"周子航", "s_zhou_zihang");
  window->resize(1100, 670);
  return window;
}

const bool kClassroomWindow = RegisterGalleryPage("classroom_window", &MakeClassroomWindow);


QWidget* MakeClassroomVideoCeilingTip() {
  ConfirmationPopUpForm* tip = MakeVideoCeilingTip();
  tip->setAttribute(Qt::WA_DeleteOnClose, false);
  return tip;
}

const bool kVideoCeiling =
    RegisterGalleryPage("classroom_video_ceiling_tip", &MakeClassroomVideoCeilingTip);

}  // namespace
