#pragma once

class QComboBox;
class QProgressBar;
class QSlider;
class QWidget;

// The controls the device pages are made of, in their named looks.
QComboBox* MakeDeviceCombo(QWidget* parent, bool pointing_hand);
// 0 to 255.
QSlider* MakeVolumeSlider(QWidget* parent, bool pointing_hand);
QProgressBar* MakeLevelBar(QWidget* parent, int maximum);
