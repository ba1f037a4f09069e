#include <QApplication>
#include <QScrollArea>

#include "service/api_settings.h"
#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_setting_form_ex.h"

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
  page->LineWidget()->SlotGetChannelList(0, u"", GalleryLines());
  page->SetBackgroundStyle("wid_main_background");
  page->resize(960, 1180);
  return page;
}

QWidget* MakeSettingPageScrolled() {
  auto* page = static_cast<MainSettingFormEx*>(MakeSettingPage());
  page->resize(960, 640);
  return page;
}

const bool kRegistered = RegisterGalleryPage("setting_page", &MakeSettingPage) &&
                         RegisterGalleryPage("setting_page_window", &MakeSettingPageScrolled);

}  // namespace
