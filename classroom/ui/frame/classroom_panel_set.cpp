#include "classroom/ui/frame/classroom_panel_set.h"

#include "classroom/ui/frame/classroom_frame.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/literal_text.h"
#include "ui_kit/message_facade.h"

ClassroomPanelSet::ClassroomPanelSet(MainClassroomFormEx* window)
    : window_(window), frame_(new ClassroomFrame(window)) {
  setParent(frame_);
}

QWidget* ClassroomPanelSet::Widget() { return frame_; }

void ClassroomPanelSet::SetCourseTitle(const std::u16string& title) {
  frame_->SetCourseTitle(title);
}

void ClassroomPanelSet::ShowGuidePages() {}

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

void ClassroomPanelSet::ShowMessage(const std::u16string& text) {
  ShowMsgBox(text, nullptr, u"提示", u"", u"", false, false);
}

void ClassroomPanelSet::AskEndCourse(std::function<void(bool end)> answer) {
  ShowMsgBox(
      QObject::tr("CLASSROOM_LEAVE_ROOM_COURSE_END_MSGBOX").toStdU16String(),
      [answer](int result) { answer(result == 0); }, QObject::tr("COMMON_HINT").toStdU16String(),
      QObject::tr("COMMON_CONFIRM").toStdU16String(), QObject::tr("COMMON_CANCEL").toStdU16String(), false, true);
}

void ClassroomPanelSet::ShowLinkFailBox(std::function<void()> end) {
  ShowMsgBox(
      GetLiteralTextW("network_connection_stable_check_network"), [end](int) { end(); },
      QObject::tr("COMMON_HINT").toStdU16String(), GetLiteralTextW("coach_end"), u"", false, false);
}

void ClassroomPanelSet::ShowInviteTip() {}

void ClassroomPanelSet::ClosePopUps() {}

void ClassroomPanelSet::AddEmptyStudentRows(int) {}

void ClassroomPanelSet::RefreshThumbnailAfterStart() {}

void ClassroomPanelSet::HideBeforeClassOverlay() {}

void ClassroomPanelSet::ConnectDigitalPen() {}

void ClassroomPanelSet::CloseBoards() {}

void ClassroomPanelSet::SetNetworkQuality(int) {}

void ClassroomPanelSet::OnSyncServerDataEnd(const CommonCommandInfoVec&) {}

void ClassroomPanelSet::SetRoomId(int64_t) {}

void ClassroomPanelSet::OnSpeakCommand(const std::string&, int, int) {}

void ClassroomPanelSet::SetStartButtonEnabled(bool) {}

void ClassroomPanelSet::OnCourseStarted() {}

void ClassroomPanelSet::SendText(const std::u16string& text) { window_->SendChatLine(text); }

void ClassroomPanelSet::ShowNotice(const std::u16string&, const std::string&) {}

void ClassroomPanelSet::ShowReceivedMessage(const std::u16string&, const std::u16string&,
                                            const std::string&) {}

int64_t ClassroomPanelSet::GetVideoWinId() { return 0; }
