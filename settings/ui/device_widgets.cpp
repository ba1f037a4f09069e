/*
 * Makes the device pages' controls with one common width and the object names their looks hang on;
 * the parent passed in owns the result.
 */
#include "settings/ui/device_widgets.h"

#include <QComboBox>
#include <QProgressBar>
#include <QSlider>

namespace {

constexpr int kDeviceControlWidth = 272;
constexpr int kVolumeMaximum = 255;

void SetPointingHand(QWidget* widget, bool pointing_hand) {
  // False leaves the cursor as it is instead of resetting it.
  if (pointing_hand) {
    widget->setCursor(Qt::PointingHandCursor);
  }
}

}  // namespace

QComboBox* MakeDeviceCombo(QWidget* parent, bool pointing_hand) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName("combo_1");
  combo->setFixedSize(kDeviceControlWidth, 32);
  SetPointingHand(combo, pointing_hand);
  return combo;
}

QSlider* MakeVolumeSlider(QWidget* parent, bool pointing_hand) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName("slider_device_volume");
  slider->setRange(0, kVolumeMaximum);
  slider->setFixedWidth(kDeviceControlWidth);
  SetPointingHand(slider, pointing_hand);
  return slider;
}

QProgressBar* MakeLevelBar(QWidget* parent, int maximum) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName("pro_device_weave");
  bar->setFixedSize(kDeviceControlWidth, 16);
  // A maximum of 0 would make Qt show a busy bar instead of a level.
  bar->setRange(0, maximum);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}
