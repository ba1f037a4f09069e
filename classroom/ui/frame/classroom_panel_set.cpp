/*
 * Builds the group-class window's frame, board panel and chat panel and wires them together. The
 * window's calls arrive through the ClassroomPanels interface and go on to one of those three
 * parts, or open or close separate boxes. Traffic the other way takes three routes: port callbacks
 * handed to the panels as they are made, course signals connected to the window's slots, and hooks
 * through which the frame reaches the panels. The callbacks hold raw pointers, so the window,
 * frame and panels must still exist whenever one runs.
 */
#include "classroom/ui/frame/classroom_panel_set.h"

#include <QHBoxLayout>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/chat/right_classroom_form_ex.h"
#include "classroom/ui/frame/classroom_frame.h"
#include "classroom/ui/guide/classroom_msg_tips.h"
#include "classroom/ui/guide/introductory_page.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom/ui/video/multi_video_form.h"
#include "foundation/literal_text.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "lesson/window/lesson_window_ports.h"
#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/channel_factory.h"
#include "ui_kit/message_facade.h"

namespace {

// The chat panel speaks and turns the camera through this window, so the
// window's own ports carry every line.
RightClassroomFormEx::Ports ChatPorts(MainClassroomFormEx* window) {
  // Starting from the defaults keeps a working value in the ports that are not replaced below.
  RightClassroomFormEx::Ports ports = RightClassroomFormEx::DefaultPorts();
  // The id argument is dropped, since the window takes just the line. The panel's text is UTF-8
  // and the window's is UTF-16, hence the trip through QString.
  ports.sendChatroomText = [window](int64_t, const std::string& text) {
    window->SendChatLine(QString::fromStdString(text).toStdU16String());
  };
  ports.setTeacherCamera = [window](bool on) {
    if (on) {
      window->OpenTeacherCamera();
    } else {
      window->CloseTeacherCamera();
    }
  };
  return ports;
}

// The board panel's window is this one, and its settings menu opens this
// frame's device check.
BoardPanelPorts BoardPorts(MainClassroomFormEx* window, ClassroomFrame* frame) {
  BoardPanelPorts ports;
  ports.window = [window]() -> QWidget* { return window; };
  ports.open_device_check = [frame] { frame->ShowDeviceSettings(); };
  return ports;
}

}  // namespace

// Initialisers run in the order the header declares the fields, so frame_ is set before the board
// and chat panels and the board's ports take it.
ClassroomPanelSet::ClassroomPanelSet(MainClassroomFormEx* window)
    : window_(window),
      frame_(new ClassroomFrame(window)),
      board_(new LeftClassroomFormEx(frame_, BoardPorts(window, frame_))),
      chat_(new RightClassroomFormEx(frame_, ChatPorts(window))) {
  // With the frame as QObject parent, deleting the frame deletes this object too, so no caller has
  // to free it separately.
  setParent(frame_);
  // A fixed chat column leaves width changes to the board. In a row 1098 pixels wide the board
  // gets 1098 - 227 = 871, less the layout's own spacing and margins.
  chat_->setFixedWidth(ClassroomFrame::kChatPanelWidth);
  // The order of these two calls puts the board on the left and the chat on the right in a
  // left-to-right layout.
  frame_->ContentLayout()->addWidget(board_);
  frame_->ContentLayout()->addWidget(chat_);
  // A start from the board and a start from the chat panel reach the same slot, so the window has
  // one place that handles both.
  connect(board_, &LeftClassroomFormEx::SignalStartCourse, window_,
          &MainClassroomFormEx::SlotStartCourse);
  connect(chat_, &RightClassroomFormEx::SignalStartCourse, window_,
          &MainClassroomFormEx::SlotStartCourse);
  connect(chat_, &RightClassroomFormEx::SignalEndCourse, window_,
          &MainClassroomFormEx::SlotEndCourse);
  // This comes last because the hooks copy board_ and chat_, which must already point to the
  // finished panels.
  FillFrameHooks();
}

// Gives the frame its way to the panels without the frame knowing this class. The lambdas copy the
// panel pointers rather than this, and the whole set is moved into the frame in one call,
// replacing any hooks it had.
void ClassroomPanelSet::FillFrameHooks() {
  ClassroomFrame::Hooks hooks;
  LeftClassroomFormEx* board = board_;
  RightClassroomFormEx* chat = chat_;
  hooks.penData = [board](bool class_started) { board->HandlePenMessage(class_started); };
  hooks.penFocus = [board](bool active) { board->SetPenFocus(active); };
  hooks.penReconnect = [board](quintptr window) { board->ConnectDigitalPen(window, true); };
  hooks.penGone = [board] { board->SetPenConnected(false); };
  // A static function needs no panel pointer, so it is stored directly.
  hooks.capturePending = &LeftClassroomFormEx::IsCapturePending;
  hooks.scheduleCapture = [board] { board->ScheduleCaptureScreen(); };
  hooks.videoWinId = [chat] { return chat->GetVideoWinId(); };
  // The factory is asked on every call instead of once here, so a channel created or dropped after
  // construction is noticed.
  hooks.chatChannelReady = [] { return ChannelFactory::GetInstance().GetChatChannel() != nullptr; };
  // The local shared_ptr keeps the channel alive across both calls. The camera is stopped before
  // it starts again in the new view, and without a channel nothing happens.
  hooks.restartCamera = [](int64_t view) {
    if (std::shared_ptr<BaseChatChannel> channel = ChannelFactory::GetInstance().GetChatChannel()) {
      channel->StopCamera();
      channel->StartDefaultCamera(static_cast<int>(view));
    }
  };
  frame_->SetHooks(std::move(hooks));
}

QWidget* ClassroomPanelSet::Widget() { return frame_; }

void ClassroomPanelSet::SetCourseTitle(const std::u16string& title) {
  frame_->SetCourseTitle(title);
}

void ClassroomPanelSet::ShowGuidePages() { IntroductoryPage::ShowClassroomGuide(window_); }

void ClassroomPanelSet::ShowMissionBox() { frame_->ShowMissionBox(); }

void ClassroomPanelSet::ShowAfterClassBox() { frame_->ShowAfterClassBox(); }

bool ClassroomPanelSet::IsAfterClassBoxShown() const { return frame_->IsAfterClassBoxShown(); }

void ClassroomPanelSet::OnRoomLeft() { frame_->OnRoomLeft(); }

void ClassroomPanelSet::ShowLoading(bool show, const std::u16string& text) {
  frame_->ShowLoading(show, text);
}

void ClassroomPanelSet::ShowNetState(const std::u16string& text) { frame_->ShowNetState(text); }

void ClassroomPanelSet::SetCloseEnabled(bool enabled) { frame_->SetCloseEnabled(enabled); }

void ClassroomPanelSet::ShowTimedBox(const std::u16string& text, const std::u16string& title,
                                     int seconds) {
  ShowTimedMsgBox(text, title, seconds);
}

// A null callback is passed, so the caller gets no word of the box being closed.
void ClassroomPanelSet::ShowMessage(const std::u16string& text) {
  ShowMsgBox(text, nullptr, u"提示", u"", u"", false, false);
}

// Turns the box's result into a yes or no: 0 calls answer(true), and another value, such as 1,
// calls answer(false). The lambda keeps its own copy of answer because it may run after this
// method has returned. The function must not be empty, since it is called without a check.
void ClassroomPanelSet::AskEndCourse(std::function<void(bool end)> answer) {
  ShowMsgBox(
      QObject::tr("CLASSROOM_LEAVE_ROOM_COURSE_END_MSGBOX").toStdU16String(),
      [answer](int result) { answer(result == 0); }, QObject::tr("COMMON_HINT").toStdU16String(),
      QObject::tr("COMMON_CONFIRM").toStdU16String(), QObject::tr("COMMON_CANCEL").toStdU16String(),
      false, true);
}

// The result is ignored, so end runs whatever value the box reports. It must not be empty.
void ClassroomPanelSet::ShowLinkFailBox(std::function<void()> end) {
  ShowMsgBox(
      GetLiteralTextW("network_connection_stable_check_network"), [end](int) { end(); },
      QObject::tr("COMMON_HINT").toStdU16String(), GetLiteralTextW("coach_end"), u"", false, false);
}

void ClassroomPanelSet::ShowInviteTip() { ClassroomMsgTips::ShowTips(); }

// Each of the three pop-ups may be absent, so each is tested before it is closed, and one that is
// missing does not stop the others from closing.
void ClassroomPanelSet::ClosePopUps() {
  if (MultiVideoForm* videos = MultiVideoForm::GetVideoWindow()) {
    videos->CloseVideoWindow();
  }
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  if (ports.close_device_detect) {
    ports.close_device_detect();
  }
  if (QWidget* picker = GetInClassCoursewareForm()) {
    picker->close();
  }
}

void ClassroomPanelSet::AddEmptyStudentRows(int count) { board_->AddEmptyStudentRows(count); }

void ClassroomPanelSet::RefreshThumbnailAfterStart() { board_->RefreshThumbnailAfterStart(); }

void ClassroomPanelSet::HideBeforeClassOverlay() { board_->HideBeforeClassOverlay(); }

// Passes the native handle of the outer window, not of the frame inside it. In Qt, winId() creates
// the native window if there is none yet.
void ClassroomPanelSet::ConnectDigitalPen() {
  board_->ConnectDigitalPen(static_cast<quintptr>(window_->winId()), true);
}

void ClassroomPanelSet::CloseBoards() { board_->CloseBoards(); }

void ClassroomPanelSet::SetNetworkQuality(int level) { board_->SetNetworkQuality(level); }

void ClassroomPanelSet::OnSyncServerDataEnd(const CommonCommandInfoVec& records) {
  board_->OnSyncServerDataEnd(records);
}

// The chat panel gets the id in any case, the member form just when the board has one at the time
// of the call.
void ClassroomPanelSet::SetRoomId(int64_t room_id) {
  chat_->SetRoomId(room_id);
  if (ClassroomMemberFormEx* members = board_->GetMemberForm()) {
    members->SetRoomId(room_id);
  }
}

// Without a member form the command has no receiver and is dropped; it is not kept for later.
void ClassroomPanelSet::OnSpeakCommand(const std::string& accid, int speaking, int hand) {
  if (ClassroomMemberFormEx* members = board_->GetMemberForm()) {
    members->OnSpeakCommand(accid, speaking, hand);
  }
}

void ClassroomPanelSet::SetStartButtonEnabled(bool enabled) {
  chat_->SetStartButtonEnabled(enabled);
}

void ClassroomPanelSet::OnCourseStarted() { chat_->OnCourseStarted(); }

void ClassroomPanelSet::SendText(const std::u16string& text) { chat_->SendText(text); }

void ClassroomPanelSet::ShowNotice(const std::u16string& text, const std::string& accid) {
  chat_->ShowNotice(text, accid);
}

// The unnamed second argument, the sender's name in the interface, is not passed on; the chat
// panel works from the text and accid.
void ClassroomPanelSet::ShowReceivedMessage(const std::u16string& text, const std::u16string&,
                                            const std::string& accid) {
  chat_->ShowReceivedMessage(text, accid);
}

int64_t ClassroomPanelSet::GetVideoWinId() { return chat_->GetVideoWinId(); }
