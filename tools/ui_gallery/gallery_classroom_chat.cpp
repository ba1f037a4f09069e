#include <QLabel>

#include "classroom/ui/chat/right_classroom_form_ex.h"
#include "classroom/ui/guide/classroom_msg_tips.h"
#include "classroom/ui/guide/introductory_page.h"
#include "gallery.h"

namespace {

// The chat panel of a class under way: a pupil joined, two lines of the class
// and the teacher's answer.
QWidget* MakeClassroomChatPanel() {
  RightClassroomFormEx::Ports ports;
  ports.teacherAccid = "t_wang_demos";
  ports.teacherName = u"王老师";
  auto* panel = new RightClassroomFormEx(nullptr, ports);
  panel->resize(RightClassroomFormEx::kWidth, 640);
  panel->OnCourseStarted();
  panel->ShowNotice(u"林小雨进入了教室", "s_lin_xiaoyu");
  panel->ShowReceivedMessage(u"老师好！", "s_lin_xiaoyu");
  panel->ShowReceivedMessage(u"第三题的斜率怎么求？", "s_zhou_zihang");
  panel->SendText(u"先找两个点，再用纵坐标之差除以横坐标之差。");
  return panel;
}

const bool kChatPanel = RegisterGalleryPage("classroom_chat_panel", &MakeClassroomChatPanel);

// The first guide page over a class window.
QWidget* MakeClassroomGuide() {
  auto* window = new QWidget;
  window->resize(1100, 670);
  auto* board = new QLabel(QStringLiteral("初二数学·一次函数精讲"), window);
  board->move(40, 40);
  IntroductoryPage::ShowClassroomGuide(window);
  return window;
}

const bool kGuide = RegisterGalleryPage("classroom_guide", &MakeClassroomGuide);

QWidget* MakeClassroomMsgTips() {
  auto* tips = new ClassroomMsgTips;
  tips->setAttribute(Qt::WA_DeleteOnClose, false);
  return tips;
}

const bool kMsgTips = RegisterGalleryPage("classroom_msg_tips", &MakeClassroomMsgTips);

}  // namespace
