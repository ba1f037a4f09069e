#include "lesson/window/ui/class_online_window.h"

#include <QCloseEvent>

#include "foundation/window_class_names.h"
#include "lesson/window/ui/registered_window.h"

namespace {
bool g_closing = false;
int g_exchange_version = 9;
}  // namespace

ClassOnlineWindow::ClassOnlineWindow(const One2OneCallInfo& info, QWidget* parent)
    : BaseWindow(parent), call_info_(info) {
  g_closing = false;
  g_exchange_version = 9;
}

ClassOnlineWindow::~ClassOnlineWindow() = default;

std::u16string ClassOnlineWindow::GetWindowClassName() const {
  return window_class_names::kClassOnlineWindow;
}

std::u16string ClassOnlineWindow::GetWindowId() const {
  return window_class_names::kClassOnlineWindow;
}

bool ClassOnlineWindow::IsClosing() { return g_closing; }
int ClassOnlineWindow::GetExchangeVersion() { return g_exchange_version; }

void ClassOnlineWindow::InitWindow() {}
quintptr ClassOnlineWindow::GetWindowHandle() const { return 0; }
int ClassOnlineWindow::GetPeerClientVersion() const { return g_exchange_version; }
void ClassOnlineWindow::MinimiseForCapture() {}
void ClassOnlineWindow::RestoreAfterCapture() {}
void ClassOnlineWindow::ShowPhoneScan(const QPoint&) {}
void ClassOnlineWindow::ShowSettingMenu(int, int) {}
void ClassOnlineWindow::ShowVolumePopup(const QPoint&, int) {}
void ClassOnlineWindow::ShowModifyPrice() {}
void ClassOnlineWindow::OnPriceModified(const std::string&) {}
void ClassOnlineWindow::SetVolume(int, int) {}
void ClassOnlineWindow::SetSpeakerVolume(int) {}
void ClassOnlineWindow::SetMicVolume(int) {}
void ClassOnlineWindow::ShowCloseConfirm() {}
void ClassOnlineWindow::ToggleMaximized() {}
void ClassOnlineWindow::OnClickStart() {}
void ClassOnlineWindow::ClickStart() {}
void ClassOnlineWindow::StartDefaultCamera() {}
void ClassOnlineWindow::StopCamera() {}
void ClassOnlineWindow::CloseForAppExit() {}
void ClassOnlineWindow::ShutdownLesson() {}
void ClassOnlineWindow::StopLessonTimers() {}
int ClassOnlineWindow::GetSpeakerVolume() const { return 0; }
int ClassOnlineWindow::GetMicVolume() const { return 0; }
void ClassOnlineWindow::StartBilling() {}
void ClassOnlineWindow::BeginLesson() {}
void ClassOnlineWindow::RequestHeartCheck() {}
void ClassOnlineWindow::OnEndCourse(int) {}
void ClassOnlineWindow::EndBilling() {}
void ClassOnlineWindow::ShowAfterClass(int) {}
void ClassOnlineWindow::ShowMission() {}
void ClassOnlineWindow::LeaveChannels() {}
void ClassOnlineWindow::StartCpuSampler() {}
void ClassOnlineWindow::SampleCpu() {}
void ClassOnlineWindow::RestoreNormalSize() {}
void ClassOnlineWindow::ShowDeviceDetect() {}
void ClassOnlineWindow::RestartCamera() {}
void ClassOnlineWindow::OnSettingMenuAction(int, int) {}
void ClassOnlineWindow::SlotMsgError(bool, std::u16string) {}
void ClassOnlineWindow::SlotStartCourseSuccess(uint64_t, uint64_t) {}
void ClassOnlineWindow::SlotStartCourseFail(std::u16string) {}
void ClassOnlineWindow::SlotCheckStartCourseState() {}
void ClassOnlineWindow::SlotCommandStuRecvCourseStart(std::string) {}
void ClassOnlineWindow::SlotSendCounter() {}
void ClassOnlineWindow::SlotHeartCheck(int, std::u16string, HeartDataCheck) {}
void ClassOnlineWindow::SlotCommandRefreshBalance() {}
void ClassOnlineWindow::SlotRefreshStuBalance(HeartDataCheck) {}
void ClassOnlineWindow::SlotGetServTime(time_t) {}
void ClassOnlineWindow::SlotEndServerImAndClose() {}
void ClassOnlineWindow::SlotDelayClose() {}
void ClassOnlineWindow::SlotCheckCpu(CpuResult) {}
void ClassOnlineWindow::mousePressEvent(QMouseEvent* event) { BaseWindow::mousePressEvent(event); }
void ClassOnlineWindow::mouseReleaseEvent(QMouseEvent* event) {
  BaseWindow::mouseReleaseEvent(event);
}
void ClassOnlineWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  BaseWindow::mouseDoubleClickEvent(event);
}
void ClassOnlineWindow::mouseMoveEvent(QMouseEvent* event) { BaseWindow::mouseMoveEvent(event); }
void ClassOnlineWindow::paintEvent(QPaintEvent* event) { BaseWindow::paintEvent(event); }
void ClassOnlineWindow::closeEvent(QCloseEvent* event) {
  if (g_closing) {
    UnregisterWindow();
    event->accept();
    return;
  }
  event->ignore();
}
void ClassOnlineWindow::showEvent(QShowEvent* event) { BaseWindow::showEvent(event); }
bool ClassOnlineWindow::nativeEvent(const QByteArray& event_type, void* message, long* result) {
  return BaseWindow::nativeEvent(event_type, message, result);
}
void ClassOnlineWindow::changeEvent(QEvent* event) { BaseWindow::changeEvent(event); }

ClassOnlineWindow* FindClassOnlineWindow() {
  return FindRegisteredWindow<ClassOnlineWindow>(window_class_names::kClassOnlineWindow);
}

void ShowClassOnlineWindow(const One2OneCallInfo& info) {
  if (RaiseOpenWindow(FindClassOnlineWindow())) {
    return;
  }
  OpenRegisteredWindow<ClassOnlineWindow>(info);
}
