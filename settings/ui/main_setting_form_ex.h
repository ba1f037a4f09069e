#pragma once

#include <QWidget>

#include "platform/nbase/weak_callback.h"

class AboutFormEx;
class ChannelLineWidget;
class MainDeviceSettingFormEx;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class USlider;

// The main window's settings page: the device tests, the network lines, the
// cache settings and the about panel in one scrolling column. The page owns
// the cache settings; the cache itself is cleaned at exit.
class MainSettingFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Cleaning periods by radio button id, in days; "never" keeps a year.
  static constexpr int kCleaningDays[] = {1, 3, 7, 30, 0, 365};
  static constexpr int kSliderMinimum = 10;
  static constexpr int kSliderMaximum = 100;
  static constexpr double kFullScaleGigabytes = 6.0;

  explicit MainSettingFormEx(QWidget* parent);

  // Each time the page shows: the microphone test starts afresh.
  void ResetDeviceTabs();
  // Each time the page is left.
  void StopDeviceTests();
  void SetBackgroundStyle(const QString& object_name);

  USlider* CacheSlider() const { return slider_; }
  QLabel* CacheMaximumLabel() const { return lb_cache_maximum_; }
  QButtonGroup* PeriodButtons() const { return period_buttons_; }
  QPushButton* ClearCacheButton() const { return btn_clear_cache_; }
  QWidget* NetSelectPanel() const { return wid_net_select_; }
  ChannelLineWidget* LineWidget() const { return line_widget_; }
  MainDeviceSettingFormEx* DevicePanel() const { return device_panel_; }

public slots:
  void SlotRadioButtonSelected(int id);
  void SlotCacheSliderValueChanged(int value);
  void SlotBtnClearCacheClicked();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  QWidget* AddPanel(int row, const QString& title, QVBoxLayout** content, int title_stretch,
                    int content_stretch);
  QWidget* BuildCachePanel();
  void BuildPanels();
  void FillCacheSettings();

  QScrollArea* caseraea_ = nullptr;
  QWidget* contents_ = nullptr;
  QGridLayout* layout_widgets_ = nullptr;
  QWidget* wid_device_ = nullptr;
  QWidget* wid_net_select_ = nullptr;
  QWidget* wid_data_cache_ = nullptr;
  QWidget* wid_about_ = nullptr;
  QVBoxLayout* layout_device_ = nullptr;
  QVBoxLayout* layout_net_select_ = nullptr;
  QVBoxLayout* layout_about_ = nullptr;
  QHBoxLayout* cache_maximum_row_ = nullptr;
  QLabel* lb_cache_maximum_ = nullptr;
  QPushButton* btn_clear_cache_ = nullptr;
  MainDeviceSettingFormEx* device_panel_ = nullptr;
  AboutFormEx* about_ = nullptr;
  QButtonGroup* period_buttons_ = nullptr;
  ChannelLineWidget* line_widget_ = nullptr;
  USlider* slider_ = nullptr;
};
