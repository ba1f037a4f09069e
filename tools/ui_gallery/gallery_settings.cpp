/*
 * Shows the settings page and its device panel with invented lines and device names. The data goes
 * in through direct calls to the widgets' own slots, so the lists need neither a service answer
 * nor real hardware. The device pages all start from MakeDevicePanel, which picks the tab and
 * fills the lists, and some then change one detail on top. The same static initialiser that
 * registers the pages also installs the panel factory.
 */
#include <QApplication>
#include <QScrollArea>

#include "service/api_settings.h"
#include <QPushButton>
#include <QStackedLayout>

#include "settings/base_device_detect.h"
#include "settings/ui/agora_micro_setting_form_ex.h"
#include "settings/ui/audio_setting_form_ex.h"
#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_device_setting_form_ex.h"
#include "settings/ui/main_setting_form_ex.h"
#include "settings/ui/nim_micro_setting_form_ex.h"
#include "settings/ui/video_setting_form_ex.h"

#include "gallery.h"

namespace {

std::vector<ChannelLineInfo> GalleryLines() {
  return {{u"电信线路", "ct", true, true, 96},
          {u"联通线路", "cu", false, false, 91},
          {u"移动线路", "cm", false, false, 88},
          {u"海外线路", "ov", false, false, 72}};
}

// The page with its lines as the service would answer them; no request leaves.
QWidget* MakeSettingPage() {
  ApiSettings::version = "4.1.4.0";
  auto* page = new MainSettingFormEx(nullptr);
  // Plays the part of the service's reply: code 0, no message and the four sample lines.
  page->LineWidget()->SlotGetChannelList(0, u"", GalleryLines());
  page->SetBackgroundStyle("wid_main_background");
  page->resize(960, 1180);
  return page;
}

QWidget* MakeSettingPageScrolled() {
  // The cast is valid only while MakeSettingPage returns the form itself; wrapping the form in a
  // holder there would break it.
  auto* page = static_cast<MainSettingFormEx*>(MakeSettingPage());
  // Far below the 1180 pixels of the full page, so the content no longer fits and has to scroll.
  page->resize(960, 640);
  return page;
}

// Defined above kRegistered, so within this file's static initialisation both lists are ready
// before any builder is handed out.
const QStringList kGalleryMicros = {QString::fromUtf8("内置麦克风"), QString::fromUtf8("USB 耳机麦克风")};
const QStringList kGallerySpeakers = {QString::fromUtf8("内置扬声器"), QString::fromUtf8("USB 耳机")};

// One tab of the settings page's device panel, its list filled as a reload
// would; no test runs.
MainDeviceSettingFormEx* MakeDevicePanel(int engine, int tab) {
  auto* panel = new MainDeviceSettingFormEx(nullptr, kDetectSettingsPage, engine);
  // setChecked does not emit clicked, so the visible page is switched separately on the next line.
  // One index serves both, which means buttons and pages must keep the same order.
  panel->TabButton(tab)->setChecked(true);
  panel->Pages()->setCurrentIndex(tab);
  // The engine decides which microphone page the panel has. Without an Agora page the NIM page is
  // used, and that one takes a speaker list as well as the microphones.
  if (panel->AgoraMicroPage() != nullptr) {
    panel->AgoraMicroPage()->SlotShowDevices(kGalleryMicros, 1);
    panel->AgoraMicroPage()->SlotSetMicroWeave(180);
  } else {
    panel->NimMicroPage()->SlotShowMicroDevices(kGalleryMicros, 0);
    panel->NimMicroPage()->SlotShowAudioDevices(kGallerySpeakers, 0);
    panel->NimMicroPage()->SlotSetMicroWeave(120);
  }
  // The speaker and camera lists are filled whichever tab is shown, so both pages must exist for
  // either engine.
  panel->AudioPage()->SlotShowDevices(kGallerySpeakers, 0);
  panel->VideoPage()->SlotShowDevices({QString::fromUtf8("虚拟摄像头")}, 0);
  panel->resize(760, 336);
  return panel;
}

QWidget* MakeDeviceMicro() { return MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabMicro); }
QWidget* MakeDeviceMicroNetease() {
  return MakeDevicePanel(kDetectNetease, MainDeviceSettingFormEx::kTabMicro);
}
QWidget* MakeDeviceSpeaker() { return MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabAudio); }
QWidget* MakeDeviceSpeakerPlaying() {
  MainDeviceSettingFormEx* panel = MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabAudio);
  // Switches on the playing picture alone; no sound is started.
  panel->AudioPage()->SlotShowPlayImage();
  return panel;
}
QWidget* MakeDeviceCamera() { return MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabVideo); }
QWidget* MakeDeviceCameraNone() {
  MainDeviceSettingFormEx* panel = MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabVideo);
  // Overwrites the one camera that MakeDevicePanel filled in: the list becomes empty and the index
  // changes from 0 to -1, as there is no entry to point at.
  panel->VideoPage()->SlotShowDevices({}, -1);
  return panel;
}
QWidget* MakeDevicePen() { return MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabPen); }
QWidget* MakeDevicePopupLook() {
  MainDeviceSettingFormEx* panel = MakeDevicePanel(kDetectAgora, MainDeviceSettingFormEx::kTabVideo);
  panel->SetPopupLook(true);
  // Has to follow MakeDevicePanel, which sets a height of 336; the pop-up look gets 420.
  panel->resize(760, 420);
  return panel;
}

// The lesson's device pop-up holds the panel as the program's start-up gives it.
bool FillDevicePanelFactory() {
  SetDeviceSettingPanelFactory([](QWidget* parent, int mode, int engine) {
    return new MainDeviceSettingFormEx(parent, mode, engine);
  });
  // The constant result lets this call head the && chain below. A false here would skip every
  // registration.
  return true;
}

// && evaluates from left to right, so the factory is in place before the first page is registered.
const bool kRegistered = FillDevicePanelFactory() &&
                         RegisterGalleryPage("setting_page", &MakeSettingPage) &&
                         RegisterGalleryPage("setting_page_window", &MakeSettingPageScrolled) &&
                         RegisterGalleryPage("device_micro", &MakeDeviceMicro) &&
                         RegisterGalleryPage("device_micro_netease", &MakeDeviceMicroNetease) &&
                         RegisterGalleryPage("device_speaker", &MakeDeviceSpeaker) &&
                         RegisterGalleryPage("device_speaker_playing", &MakeDeviceSpeakerPlaying) &&
                         RegisterGalleryPage("device_camera", &MakeDeviceCamera) &&
                         RegisterGalleryPage("device_camera_none", &MakeDeviceCameraNone) &&
                         RegisterGalleryPage("device_pen", &MakeDevicePen) &&
                         RegisterGalleryPage("device_popup_look", &MakeDevicePopupLook);

}  // namespace
