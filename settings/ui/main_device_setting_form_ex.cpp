/*
 * Runs the device tests as tabs over one shared detector, with one page per tab in a stack. A
 * click goes from the button group through SlotChangeButtonStyle to SwitchTab, which stops the
 * page being left and starts the new one, while previous_tab_ and current_tab_ remember both. The
 * constructor starts no test itself: the owner begins the detector and then calls ResetTabs or
 * RestartCurrentTab. The mode decides how much StopAll and the destructor stop.
 */
#include "settings/ui/main_device_setting_form_ex.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "settings/base_device_detect.h"
#include "settings/ui/agora_micro_setting_form_ex.h"
#include "settings/ui/audio_setting_form_ex.h"
#include "settings/ui/nim_micro_setting_form_ex.h"
#include "settings/ui/video_setting_form_ex.h"
#include "settings/ui/white_board_setting_form_ex.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

constexpr int kSettingPageHeight = 336;

// Indexed by Tab, so the order must follow the enum; the first and last entries are the ends of
// the tab row.
constexpr const char* kDeviceTabStyles[] = {"btn_setting_left", "btn_setting_center_left",
                                            "btn_setting_center_right", "btn_setting_right"};

void SetSettingPageMargins(QVBoxLayout* layout) { layout->setContentsMargins(6, 4, 6, 8); }

}  // namespace

MainDeviceSettingFormEx::MainDeviceSettingFormEx(QWidget* parent, int mode, int engine)
    : MainDeviceSettingFormEx(parent, mode, engine, CreateDeviceDetect(engine, mode)) {}

MainDeviceSettingFormEx::MainDeviceSettingFormEx(QWidget* parent, int mode, int engine,
                                                 std::unique_ptr<BaseDeviceDetect> detector)
    : DeviceSettingPanel(parent), engine_(engine), mode_(mode), detector_(std::move(detector)) {
  BuildForm();
  BuildPages();
  SetObjectNameAndRefresh(fr_main_, "fr_1");
  setFixedHeight(kSettingPageHeight);
  SetSettingPageMargins(layout_devices_);
  SetPagesOkAndServiceHidden(true);
  // clicked comes from the user and not from setChecked, so code that checks a tab must call
  // SwitchTab itself, as ResetTabs does.
  for (QAbstractButton* button : tab_buttons_->buttons()) {
    connect(button, &QAbstractButton::clicked, this,
            &MainDeviceSettingFormEx::SlotChangeButtonStyle);
  }
}

// The pages go before the detector they use.
MainDeviceSettingFormEx::~MainDeviceSettingFormEx() {
  // Stopping needs the pages, so it comes before they are deleted.
  if (mode_ == kDetectSettingsPage) {
    StopDevicePages();
  }
  // Deleting a page also takes it out of the stack, so index 0 is the next one until none is left.
  // Left to QWidget's destructor, the pages would go only after detector_ was destroyed.
  while (stack_->count() > 0) {
    delete stack_->widget(0);
  }
}

void MainDeviceSettingFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  fr_main_ = new QFrame(this);
  fr_main_->setFrameShape(QFrame::StyledPanel);
  fr_main_->setFrameShadow(QFrame::Raised);
  outer->addWidget(fr_main_);
  frame_layout_ = new QVBoxLayout(fr_main_);
  frame_layout_->setSpacing(0);

  auto* fr_tab = new QFrame(fr_main_);
  fr_tab->setFrameShape(QFrame::NoFrame);
  fr_tab->setFixedHeight(28);
  auto* tab_row = new QHBoxLayout(fr_tab);
  tab_row->setContentsMargins(0, 0, 0, 0);
  tab_row->setSpacing(0);
  tab_buttons_ = new QButtonGroup(this);
  tab_buttons_->setExclusive(true);
  const QString texts[] = {QObject::tr("MAIN_DEVICE_SETTING_BTN_MICRO"),
                           QObject::tr("MAIN_DEVICE_SETTING_BTN_AUDIO"),
                           QObject::tr("MAIN_DEVICE_SETTING_BTN_VEDIO"),
                           QObject::tr("MAIN_DEVICE_SETTING_BTN_PEN")};
  for (int tab = kTabMicro; tab <= kTabPen; ++tab) {
    QPushButton* button = MakeButton(kDeviceTabStyles[tab], fr_tab, QSize(0, 28), texts[tab]);
    button->setCheckable(true);
    tab_row->addWidget(button, 1);
    // The tab number is the button's id, which SlotChangeButtonStyle reads back and uses as the
    // stack index.
    tab_buttons_->addButton(button, tab);
  }
  tab_buttons_->button(kTabMicro)->setChecked(true);
  frame_layout_->addWidget(fr_tab);
  layout_devices_ = new QVBoxLayout();
  frame_layout_->addLayout(layout_devices_);
  stack_ = new QStackedLayout();
  layout_devices_->addLayout(stack_);
}

void MainDeviceSettingFormEx::BuildPages() {
  BaseDeviceDetect* detector = detector_.get();
  QWidget* micro = nullptr;
  // One microphone page is made and the other pointer stays null; later methods test the pointers
  // to choose. Any code but kDetectNetease lands in the else branch.
  if (engine_ == kDetectNetease) {
    nim_micro_ = new NimMicroSettingFormEx(detector, this);
    micro = nim_micro_;
    connect(nim_micro_, &NimMicroSettingFormEx::SignalCloseWindow, this,
            &DeviceSettingPanel::SignalCloseWindow);
  } else {
    agora_micro_ = new AgoraMicroSettingFormEx(detector, this);
    micro = agora_micro_;
    connect(agora_micro_, &AgoraMicroSettingFormEx::SignalCloseWindow, this,
            &DeviceSettingPanel::SignalCloseWindow);
  }
  audio_ = new AudioSettingFormEx(detector, this);
  video_ = new VideoSettingFormEx(detector, engine_, this);
  pen_ = new WhiteBoardSettingFormEx(this);
  // Inserted in enum order, so that a page's index in the stack equals its Tab value.
  stack_->insertWidget(kTabMicro, micro);
  stack_->insertWidget(kTabAudio, audio_);
  stack_->insertWidget(kTabVideo, video_);
  stack_->insertWidget(kTabPen, pen_);
  stack_->setCurrentIndex(kTabMicro);
  connect(audio_, &AudioSettingFormEx::SignalCloseWindow, this,
          &DeviceSettingPanel::SignalCloseWindow);
  connect(video_, &VideoSettingFormEx::SignalCloseWindow, this,
          &DeviceSettingPanel::SignalCloseWindow);
}

QPushButton* MainDeviceSettingFormEx::TabButton(int index) const {
  return static_cast<QPushButton*>(tab_buttons_->button(index));
}

void MainDeviceSettingFormEx::BeginDetect() {
  if (detector_) {
    detector_->BeginDetect();
  }
}

void MainDeviceSettingFormEx::ResetTabs() {
  StopTab(current_tab_);
  tab_buttons_->button(kTabMicro)->setChecked(true);
  // SwitchTab stops the old tab a second time, so a page's StopTest has to bear being called twice
  // in a row.
  SwitchTab(kTabMicro);
}

void MainDeviceSettingFormEx::SwitchTab(int index) {
  previous_tab_ = current_tab_;
  current_tab_ = index;
  stack_->setCurrentIndex(index);
  // Stop comes before start: when the tab on show is clicked again, both are the same page, and
  // the other order would end with its test stopped.
  StopTab(previous_tab_);
  StartTab(index);
}

// On a new panel both numbers are 0, so the microphone page is stopped and then started. After a
// switch from 0 to 2, page 0 is stopped again and page 2 started.
void MainDeviceSettingFormEx::RestartCurrentTab() {
  StopTab(previous_tab_);
  StartTab(current_tab_);
}

void MainDeviceSettingFormEx::StartTab(int index) {
  switch (index) {
    case kTabMicro:
      agora_micro_ != nullptr ? agora_micro_->StartTest() : nim_micro_->StartTest();
      break;
    case kTabAudio:
      audio_->StartTest();
      break;
    case kTabVideo:
      video_->StartTest();
      break;
    case kTabPen:
      pen_->StartTest();
      break;
    default:
      break;
  }
}

void MainDeviceSettingFormEx::StopTab(int index) {
  switch (index < 0 ? stack_->currentIndex() : index) {
    case kTabMicro:
      agora_micro_ != nullptr ? agora_micro_->StopTest() : nim_micro_->StopTest();
      break;
    case kTabAudio:
      audio_->StopTest();
      break;
    case kTabVideo:
      video_->StopTest();
      break;
    case kTabPen:
      pen_->StopTest();
      break;
    default:
      break;
  }
}

// The pen tab keeps its pen until the tab itself is left.
void MainDeviceSettingFormEx::StopDevicePages() {
  StopTab(kTabMicro);
  audio_->StopTest();
  video_->StopTest();
}

// In a lesson the lesson keeps its own devices running.
void MainDeviceSettingFormEx::StopAll() {
  if (mode_ == kDetectSettingsPage) {
    StopDevicePages();
  } else {
    // Modes other than the settings page close the camera preview and, with agora_micro_, the
    // microphone test; nim_micro_ and the speaker page get no stop call.
    video_->ClosePreview();
    if (agora_micro_ != nullptr) {
      agora_micro_->StopMicroTestOnly();
    }
  }
  // The detector ends last, after the pages that were given it have had their stop calls.
  if (detector_) {
    detector_->EndDetect();
  }
}

void MainDeviceSettingFormEx::SetPopupLook(bool popup) {
  if (popup) {
    tab_buttons_->button(kTabPen)->hide();
    SetObjectNameAndRefresh(fr_main_, "fr_3");
    // With the pen button hidden, the camera button is the last in the row and takes the right-end
    // style.
    SetObjectNameAndRefresh(TabButton(kTabVideo), "btn_setting_right");
    layout_devices_->setContentsMargins(0, 0, 0, 0);
    frame_layout_->setContentsMargins(0, 0, 0, 0);
  } else {
    setFixedHeight(kSettingPageHeight);
    SetSettingPageMargins(layout_devices_);
  }
  SetPagesOkAndServiceHidden(!popup);
}

void MainDeviceSettingFormEx::SetPagesOkAndServiceHidden(bool hide) {
  if (agora_micro_ != nullptr) {
    agora_micro_->SetOkAndServiceHidden(hide);
  }
  if (nim_micro_ != nullptr) {
    nim_micro_->SetOkAndServiceHidden(hide);
  }
  audio_->SetOkAndServiceHidden(hide);
  video_->SetOkAndServiceHidden(hide);
}

void MainDeviceSettingFormEx::SlotChangeButtonStyle() {
  auto* button = qobject_cast<QPushButton*>(sender());
  // A call that no button of the group caused gives -1 and changes nothing.
  const int tab = button != nullptr ? tab_buttons_->id(button) : -1;
  if (tab >= 0) {
    SwitchTab(tab);
  }
}
