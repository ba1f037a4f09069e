/*
 * Opens the lesson's device check as a single window and closes it again in a fixed order.
 * ShowDeviceDetectPopForm looks in the window registry first and makes a form when none is found;
 * InitWindow builds the frame, takes a panel from the factory and starts its detector and test.
 * The close button and the panel's own signal both end in SlotOnCloseWindow, which stops the
 * panel, tells the opener and closes the window.
 */
#include "settings/ui/device_detect_pop_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "settings/base_device_detect.h"
#include "settings/ui/device_setting_panel.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kPopTitleHeight = 40;
constexpr int kPopCloseSide = 18;
constexpr int kPopWidth = 610;
constexpr int kPopHeight = 448;
constexpr double kPopShadowAlpha = 0.5;

}  // namespace

DeviceDetectPopFormEx::DeviceDetectPopFormEx(int mode, int engine, std::function<void()> closed,
                                             QWidget* parent)
    : BaseWindow(parent), mode_(mode), engine_(engine), closed_(std::move(closed)) {
  setObjectName("DeviceDetectPopForm");
}

void DeviceDetectPopFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  // The margins leave room around the frame for its shadow, which the window's edge would
  // otherwise cut off.
  outer->setContentsMargins(10, 10, 10, 18);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setObjectName("fr_15");
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setSpacing(0);
  inner->setContentsMargins(0, 0, 0, 0);

  auto* title_bar = new QWidget(frame);
  title_bar->setObjectName("wid_title");
  title_bar->setFixedHeight(kPopTitleHeight);
  auto* title_layout = new QHBoxLayout(title_bar);
  title_layout->setSpacing(0);
  title_layout->setContentsMargins(20, 0, 20, 0);
  lb_title_ = new QLabel(title_bar);
  lb_title_->setObjectName("lb_text_6");
  title_layout->addWidget(lb_title_);
  title_layout->addStretch();
  btn_close_ = new QPushButton(title_bar);
  btn_close_->setObjectName("btn_close_type_1");
  btn_close_->setFixedSize(kPopCloseSide, kPopCloseSide);
  btn_close_->setCursor(Qt::PointingHandCursor);
  title_layout->addWidget(btn_close_);
  inner->addWidget(title_bar);

  layout_detect_ = new QVBoxLayout();
  layout_detect_->setSpacing(0);
  layout_detect_->setContentsMargins(32, 24, 32, 34);
  inner->addLayout(layout_detect_);
  inner->addStretch();
}

// Must run before the form is used: the constructor stores its arguments but builds no widgets, so
// the label, button and layout pointers are null until now.
void DeviceDetectPopFormEx::InitWindow() {
  BuildForm();
  setWindowTitle(QObject::tr("DEVICE_DETECT_POP_WINDOW_TITLE"));
  lb_title_->setText(QObject::tr("DEVICE_DETECT_POP_LB_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* frame = findChild<QFrame*>("fr_15");
  ApplyShadowEffect(GetGreyShadowEffect(kPopShadowAlpha), frame);
  setFixedSize(kPopWidth, kPopHeight);
  panel_ = CreateDeviceSettingPanel(this, mode_, engine_);
  if (panel_ != nullptr) {
    layout_detect_->addWidget(panel_);
    panel_->SetPopupLook(true);
    // The detector begins before the page's test starts; it may be null for an engine code without
    // one.
    if (BaseDeviceDetect* detector = panel_->GetDetector()) {
      detector->BeginDetect();
    }
    panel_->RestartCurrentTab();
    connect(panel_, &DeviceSettingPanel::SignalCloseWindow, this,
            &DeviceDetectPopFormEx::SlotOnCloseWindow);
  }
  connect(btn_close_, &QPushButton::clicked, this, &DeviceDetectPopFormEx::SlotOnCloseWindow);
}

void DeviceDetectPopFormEx::SlotOnCloseWindow() {
  // Closing runs once, whichever path asked first.
  if (closing_) {
    return;
  }
  closing_ = true;
  if (panel_ != nullptr) {
    panel_->StopAll();
  }
  if (closed_) {
    // The callback moves into a local first, so closed_ is already empty while it runs. The form
    // must outlive the call, because close() follows on this object.
    const std::function<void()> closed = std::move(closed_);
    closed_ = nullptr;
    closed();
  }
  close();
}

void ShowDeviceDetectPopForm(int mode, int engine, std::function<void()> closed, QWidget* parent) {
  // An open form keeps its own mode, engine and callback; the arguments of this call are not used.
  if (DeviceDetectPopFormEx* open = GetDeviceDetectPopForm()) {
    open->showNormal();
    open->raise();
    open->activateWindow();
    return;
  }
  auto* form = new DeviceDetectPopFormEx(mode, engine, std::move(closed), parent);
  form->Create();
  form->show();
}

DeviceDetectPopFormEx* GetDeviceDetectPopForm() {
  QWidget* window = WindowRegistry::GetInstance().GetWindow(DeviceDetectPopFormEx::kWindowName,
                                                           DeviceDetectPopFormEx::kWindowName);
  // The cast gives null both when nothing is registered and when the window found is of another
  // class.
  return qobject_cast<DeviceDetectPopFormEx*>(window);
}
