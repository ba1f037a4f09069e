/*
 * Builds the group-class window in several states, plus the video ceiling tip.
 * MakeStartedClassroom creates the window with real panels and brings it to a class under way; the
 * page functions then push it one step further through the panel set it hands back. Only the
 * leaving page has to run the event loop, because its overlay appears after a delay.
 */
#include <QApplication>
#include <QElapsedTimer>

#include "classroom/classroom_window_ports.h"
#include "classroom/ui/frame/classroom_frame.h"
#include "classroom/ui/frame/classroom_panel_set.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/video_ceiling_tip.h"
#include "gallery.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

// The group-class window with its real panels, in a class that has begun.
MainClassroomFormEx* MakeStartedClassroom(ClassroomPanelSet** panel_set) {
  // The callback writes through the caller's pointer, which is a local variable there, so the
  // window must call it before this function returns and not again later.
  auto* window =
      new MainClassroomFormEx(ClassroomWindowPorts(), [panel_set](MainClassroomFormEx* owner) {
        *panel_set = new ClassroomPanelSet(owner);
        return static_cast<ClassroomPanels*>(*panel_set);
      });
  window->Create();
  ClassroomPanels* panels = window->Panels();
  panels->SetCourseTitle(u"初二数学·一次函数精讲");
  panels->AddEmptyStudentRows(6);
  panels->HideBeforeClassOverlay();
  panels->OnCourseStarted();
  // The translated text itself is the format string, so it has to take exactly one string
  // argument, the pupil's name. The temporary bytes last until the whole statement ends.
  panels->ShowNotice(
      QString::asprintf(QObject::tr("CLASSROOM_WELCOME_PEOPLE_JION_ROOM").toUtf8().constData(),
                        "林小雨")
          .toStdU16String(),
      "s_lin_xiaoyu");
  panels->ShowReceivedMessage(u"老师好！", u"林小雨", "s_lin_xiaoyu");
  panels->ShowReceivedMessage(u"第三题我不太懂", u"周子航", "s_zhou_zihang");
  window->resize(ClassroomFrame::kMinimumWidth, ClassroomFrame::kMinimumHeight);
  return window;
}

QWidget* MakeClassroomWindow() {
  // Unused afterwards, but the callback needs somewhere to store the panel set.
  ClassroomPanelSet* panels = nullptr;
  return MakeStartedClassroom(&panels);
}

QWidget* MakeClassroomWindowMission() {
  ClassroomPanelSet* panels = nullptr;
  MainClassroomFormEx* window = MakeStartedClassroom(&panels);
  panels->ShowNetState(u"当前网络不稳定，正在尝试重新连接…");
  panels->ShowMissionBox();
  return window;
}

QWidget* MakeClassroomWindowAfterClass() {
  ClassroomPanelSet* panels = nullptr;
  MainClassroomFormEx* window = MakeStartedClassroom(&panels);
  panels->ShowAfterClassBox();
  return window;
}

// The class has ended and the teacher is on her way out: the leaving overlay
// shows once its delay has passed.
QWidget* MakeClassroomWindowLeaving() {
  ClassroomPanelSet* panels = nullptr;
  MainClassroomFormEx* window = MakeStartedClassroom(&panels);
  panels->ShowLoading(true, QObject::tr("CLASSROOM_LEAVEING_ROOM_NOT_CLOSE").toStdU16String());
  QElapsedTimer waited;
  waited.start();
  // A delayed overlay needs its timer event handled, which happens only while events are
  // processed. Waiting twice the delay leaves room for a slow run; the 50 ms limits each round,
  // not the whole wait.
  while (waited.elapsed() < 2 * ClassroomFrame::kLoadingDelayMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return window;
}

const bool kClassroomWindow = RegisterGalleryPage("classroom_window", &MakeClassroomWindow);
const bool kClassroomMission =
    RegisterGalleryPage("classroom_window_mission", &MakeClassroomWindowMission);
const bool kClassroomAfterClass =
    RegisterGalleryPage("classroom_window_after_class", &MakeClassroomWindowAfterClass);
const bool kClassroomLeaving =
    RegisterGalleryPage("classroom_window_leaving", &MakeClassroomWindowLeaving);

QWidget* MakeClassroomVideoCeilingTip() {
  ConfirmationPopUpForm* tip = MakeVideoCeilingTip();
  // The gallery deletes the page itself, so closing the tip must not delete it as well.
  tip->setAttribute(Qt::WA_DeleteOnClose, false);
  return tip;
}

const bool kVideoCeiling =
    RegisterGalleryPage("classroom_video_ceiling_tip", &MakeClassroomVideoCeilingTip);

}  // namespace
