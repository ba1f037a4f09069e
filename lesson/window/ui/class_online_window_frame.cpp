// The lesson window's frame: geometry, input events, devices and dialogs.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>

#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/chat_change_form.h"
#include "lesson/window/ui/class_setting_menu_form.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "lesson/window/ui/mission_box.h"
#include "lesson/window/ui/modify_price_form.h"
#include "lesson/window/ui/phone_scan_form.h"
#include "lesson/window/ui/upload_error_form_ex.h"
#include "platform/os/window_message.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"

namespace {

// The price dialog opens over the right bar's price, or centred on the desktop
// by its own size when the window is maximised.
constexpr int kPriceFormLeft = 321;
constexpr int kPriceFormTop = 201;
constexpr int kPriceFormWidth = 392;
constexpr int kPriceFormHeight = 210;

// The primary screen's area without the space reserved by the system, such as a task bar.
// Maximising and centring use it whichever screen the window is on.
QRect ClassOnlineWindowFrameAvailableGeometry() { return QApplication::primaryScreen()->availableGeometry(); }

// Fetched anew for each operation and tested by the callers, because it can be null. The shared
// pointer keeps the channel alive for the duration of the call.
std::shared_ptr<BaseChatChannel> ChatChannel() {
  return ChannelFactory::GetInstance().GetChatChannel();
}

}  // namespace

// A widget larger than the window gets a negative offset and overhangs equally on both sides.
void ClassOnlineWindow::CentreOnWindow(QWidget* widget) const {
  widget->move((width() - widget->width()) / 2, (height() - widget->height()) / 2);
}

void ClassOnlineWindow::PlaceBeside(QWidget* popup, const QPoint& point) const {
  // The point comes from inside the window, while the popup is placed in screen coordinates.
  const QPoint global = mapToGlobal(point);
  popup->move(global.x() + popup->height() / 2 - 12, global.y() + popup->width() / 2 - 30);
}

void ClassOnlineWindow::ReplaceOpenShade() {
  for (QWidget* box : {static_cast<QWidget*>(mission_box_),
                       static_cast<QWidget*>(after_class_box_)}) {
    // Hidden boxes are left where they are; only one on display would look misplaced.
    if (box != nullptr && box->isVisible()) {
      CentreOnWindow(box);
    }
  }
  if (reconnect_label_ != nullptr) {
    PlaceReconnectLabel();
  }
  if (upload_error_form_ != nullptr) {
    // The shade has to cover the whole window, so it takes the new size before the form is centred
    // over it.
    shade_frame_->resize(size());
    CentreOnWindow(upload_error_form_);
  }
}

void ClassOnlineWindow::ToggleMaximized() {
  const QRect available = ClassOnlineWindowFrameAvailableGeometry();
  if (isMaximized()) {
    // The fixed size still equals the whole screen area at this point and must be reduced before
    // the window is shown as normal.
    setFixedSize(kNormalWidth, kNormalHeight);
    showNormal();
    // On an available area of 1920 by 1040 at the origin this gives (443, 214).
    move(available.x() + (available.width() - kNormalWidth) / 2,
         available.y() + (available.height() - kNormalHeight) / 2);
  } else {
    // A geometry change after showMaximized would take the state back.
    setFixedSize(available.size());
    setGeometry(available);
    showMaximized();
  }
  ReplaceOpenShade();
}

// The window stays where it is; the window system would put it back where it
// was before it was maximised.
void ClassOnlineWindow::RestoreNormalSize() {
  // Read before the state changes, because showNormal may move the window.
  const QPoint place = pos();
  setFixedSize(kNormalWidth, kNormalHeight);
  showNormal();
  move(place);
  ReplaceOpenShade();
}

void ClassOnlineWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  // Recorded for any left press, but it has an effect on moving only if the press was within the
  // title band.
  press_point_ = event->pos();
  if (event->pos().y() <= kTitleBandHeight) {
    dragging_ = true;
  }
}

void ClassOnlineWindow::mouseReleaseEvent(QMouseEvent* /*event*/) { dragging_ = false; }

void ClassOnlineWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    return;
  }
  if (isMaximized()) {
    // Dragging a maximised window first shrinks it, then carries on as an ordinary drag.
    RestoreNormalSize();
    // Keeps the cursor at the same fraction of the width: at 960 on a 1920 wide screen the grab
    // point becomes 517 of 1034. The conversion to double comes first, since integer division
    // would give 0 here.
    const int x = static_cast<int>(static_cast<double>(event->globalPos().x()) /
                                   ClassOnlineWindowFrameAvailableGeometry().width() * kNormalWidth);
    // Row 0 puts the window's top edge at the cursor.
    press_point_ = QPoint(x, 0);
  }
  move(event->globalPos() - press_point_);
}

void ClassOnlineWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  press_point_ = event->pos();
  if (event->pos().y() <= kTitleBandHeight) {
    if (isMaximized()) {
      // Unlike ToggleMaximized, this keeps the window's position and does not centre it on the
      // screen.
      RestoreNormalSize();
    } else {
      ToggleMaximized();
    }
  }
  QWidget::mouseDoubleClickEvent(event);
}

void ClassOnlineWindow::paintEvent(QPaintEvent* event) {
  // A QWidget subclass with its own paintEvent must draw PE_Widget itself for style sheet
  // backgrounds and borders to appear.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}

void ClassOnlineWindow::showEvent(QShowEvent* event) {
  setAttribute(Qt::WA_Mapped);
  QWidget::showEvent(event);
}

void ClassOnlineWindow::changeEvent(QEvent* event) {
  // The capture flag tells this apart from the user minimising the window, which must not start a
  // capture. Waiting for the state change keeps the capture from starting while the window is
  // still shown as normal.
  if (event->type() == QEvent::WindowStateChange && isMinimized() &&
      ClassOnlineLeftBarFormEx::IsMinimisedForCapture() && left_bar_ != nullptr) {
    left_bar_->CaptureAfterMinimise();
  }
  QWidget::changeEvent(event);
}

// The pen's window messages arrive as events; each is handled here, and reaches
// the left bar only while it exists and the window is not closing.
bool ClassOnlineWindow::event(QEvent* event) {
  if (event->type() != WindowMessageEvent::EventType()) {
    return BaseWindow::event(event);
  }
  // The cast relies on the type test above, which lets only WindowMessageEvent through.
  const int message = static_cast<WindowMessageEvent*>(event)->Message();
  if (left_bar_ == nullptr || IsClosing()) {
    // A pen message that cannot be delivered still counts as handled and does not reach the base
    // class.
    return true;
  }
  if (message == LessonPenDevice::kPenDataMessage) {
    left_bar_->HandlePenEvent(course_id_ != 0);
  } else if (message == LessonPenDevice::kPenReconnectMessage) {
    left_bar_->BindDigitalPen(GetWindowHandle(), true);
  } else if (message == LessonPenDevice::kPenGoneMessage) {
    left_bar_->SetDigitalPenConnected(false);
  }
  return true;
}

void ClassOnlineWindow::OnApplicationStateChanged(Qt::ApplicationState state) {
  if (left_bar_ != nullptr && !IsClosing()) {
    left_bar_->SetPenFocus(state == Qt::ApplicationActive);
  }
}

// Asking for winId makes Qt create the native window if it does not exist yet.
quintptr ClassOnlineWindow::GetWindowHandle() const { return static_cast<quintptr>(winId()); }

int ClassOnlineWindow::GetPeerClientVersion() const { return GetExchangeVersion(); }

void ClassOnlineWindow::MinimiseForCapture() { showMinimized(); }

void ClassOnlineWindow::RestoreAfterCapture() {
  // Leaves the minimised state first; raising and activating then bring the window to the front.
  showNormal();
  raise();
  activateWindow();
}

void ClassOnlineWindow::SetSpeakerVolume(int percent) {
  // Without a channel the value is dropped and not remembered for a later one.
  if (const std::shared_ptr<BaseChatChannel> chat = ChatChannel()) {
    chat->SetSpeakerVolume(percent);
  }
}

void ClassOnlineWindow::SetMicVolume(int percent) {
  if (const std::shared_ptr<BaseChatChannel> chat = ChatChannel()) {
    chat->SetMicVolume(percent);
  }
}

void ClassOnlineWindow::SetVolume(int target, int percent) {
  // Target 1 is the microphone; every other value falls to the speaker.
  if (target == 1) {
    SetMicVolume(percent);
  } else {
    SetSpeakerVolume(percent);
  }
}

int ClassOnlineWindow::GetSpeakerVolume() const {
  const std::shared_ptr<BaseChatChannel> chat = ChatChannel();
  return chat ? chat->GetSpeakerVolume() : 0;
}

int ClassOnlineWindow::GetMicVolume() const {
  const std::shared_ptr<BaseChatChannel> chat = ChatChannel();
  return chat ? chat->GetMicVolume() : 0;
}

void ClassOnlineWindow::StartDefaultCamera() {
  if (const std::shared_ptr<BaseChatChannel> chat = ChatChannel()) {
    chat->StartDefaultCamera(OwnVideoView());
  }
}

void ClassOnlineWindow::StopCamera() {
  if (const std::shared_ptr<BaseChatChannel> chat = ChatChannel()) {
    chat->StopCamera();
  }
}

void ClassOnlineWindow::ShowPhoneScan(const QPoint& point) {
  // Built once with this window as its argument and reused afterwards; the code it shows is
  // refreshed on each opening.
  if (phone_scan_form_ == nullptr) {
    phone_scan_form_ = new PhoneScanForm(this);
  }
  PlaceBeside(phone_scan_form_, point);
  phone_scan_form_->RefreshQrcode(call_info_.servImId);
  phone_scan_form_->show();
}

void ClassOnlineWindow::ShowDeviceDetect() {
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  // The port is a callable that may be empty, in which case the request has no effect.
  if (!ports.show_device_detect) {
    return;
  }
  const std::shared_ptr<BaseChatChannel> chat = ChatChannel();
  // Without a channel the check falls back to Agora, which the next line turns into vendor 0;
  // Netease gives 1 and Zego 2.
  const int type = chat ? chat->GetChannelType() : kChannelAgora;
  const int vendor = type == kChannelNetease ? 1 : type == kChannelZego ? 2 : 0;
  // The callback can arrive after the window has been deleted; the QPointer is null by then and
  // the restart is skipped.
  QPointer<ClassOnlineWindow> guard(this);
  ports.show_device_detect(1, vendor, [guard] {
    if (guard) {
      guard->RestartCamera();
    }
  });
}

void ClassOnlineWindow::RestartCamera() {
  if (IsClosing() || peer_ended_) {
    return;
  }
  // Stopping comes first so that the camera is opened afresh and not started on top of a running
  // one.
  StopCamera();
  StartDefaultCamera();
}

void ClassOnlineWindow::OnSettingMenuAction(int action, int value) {
  switch (action) {
    case 1:
      SetSpeakerVolume(value);
      break;
    case 2:
      SetMicVolume(value);
      break;
    case 3:
      ShowDeviceDetect();
      break;
    default:
      break;
  }
}

void ClassOnlineWindow::OnPriceModified(const std::string& price) {
  // Once a course is running its price is settled, so later edits are ignored.
  if (course_id_ != 0) {
    return;
  }
  bool ok = false;
  // Text such as "12.5" is accepted, while an empty or non-numeric text clears ok and leaves the
  // old price in place.
  const double value = QString::fromStdString(price).toDouble(&ok);
  if (!ok) {
    return;
  }
  call_info_.onlinePrice = value;
  if (right_bar_ != nullptr) {
    // The bar receives the text as entered, while the call info keeps the parsed number.
    right_bar_->SetPrice(price);
  }
}

void ClassOnlineWindow::ClickStart() {
  if (right_bar_ != nullptr) {
    right_bar_->SlotClickStart();
  }
}

void ClassOnlineWindow::ShowModifyPrice() {
  if (price_form_ == nullptr) {
    price_form_ = new ModifyPriceForm(call_info_.calleeId, call_info_.onlinePrice, this);
    // Keeps the lesson window usable while the price dialog is open.
    price_form_->setWindowModality(Qt::NonModal);
  }
  QPoint offset(kPriceFormLeft, kPriceFormTop);
  if (isMaximized()) {
    const QRect available = ClassOnlineWindowFrameAvailableGeometry();
    // With 1920 by 1040 available the offset is (764, 415), which is then added to the window's
    // position.
    offset = QPoint((available.width() - kPriceFormWidth) / 2,
                    (available.height() - kPriceFormHeight) / 2);
  }
  price_form_->move(pos() + offset);
  price_form_->show();
}

void ClassOnlineWindow::ShowSettingMenu(int x, int y) {
  if (setting_menu_ == nullptr) {
    setting_menu_ = new ClassSettingMenuForm(GetSpeakerVolume(), GetMicVolume(), this);
    // The menu keeps this callback, so it holds a guarded pointer and not a bare one.
    QPointer<ClassOnlineWindow> guard(this);
    setting_menu_->SetMenuCallback([guard](int action, int value) {
      if (guard) {
        guard->OnSettingMenuAction(action, value);
      }
    });
  }
  PlaceBeside(setting_menu_, QPoint(x, y));
  setting_menu_->show();
}

void ClassOnlineWindow::ShowVolumePopup(const QPoint& point, int target) {
  // A reference to the array slot, so the popup created below is stored there and found again next
  // time.
  ChatChangeForm*& popup = volume_popups_[target == 1 ? 1 : 0];
  if (popup == nullptr) {
    popup = new ChatChangeForm(target, this);
  }
  PlaceBeside(popup, point);
  popup->show();
}
