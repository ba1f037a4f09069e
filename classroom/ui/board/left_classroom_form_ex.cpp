#include "classroom/ui/board/left_classroom_form_ex.h"

namespace {
bool g_board_capture_pending = false;
}  // namespace

LeftClassroomFormEx::LeftClassroomFormEx(QWidget* parent, BoardPanelPorts ports)
    : QWidget(parent), ports_(std::move(ports)) {}

LeftClassroomFormEx::~LeftClassroomFormEx() = default;

bool LeftClassroomFormEx::IsCapturePending() { return g_board_capture_pending; }

void LeftClassroomFormEx::AddEmptyStudentRows(int) {}
void LeftClassroomFormEx::HideBeforeClassOverlay() {}
void LeftClassroomFormEx::RefreshThumbnailAfterStart() {}
void LeftClassroomFormEx::SetNetworkQuality(int) {}
void LeftClassroomFormEx::OnSyncServerDataEnd(const CommonCommandInfoVec&) {}
void LeftClassroomFormEx::CloseBoards() {}
void LeftClassroomFormEx::ScheduleCaptureScreen() {}
void LeftClassroomFormEx::ConnectDigitalPen(quintptr, bool) {}
void LeftClassroomFormEx::HandlePenMessage(bool) {}
void LeftClassroomFormEx::SetPenFocus(bool) {}
void LeftClassroomFormEx::SetPenConnected(bool) {}
