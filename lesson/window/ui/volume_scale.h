#pragma once

// The volume sliders run from 0 to 255; the lesson's chat channel takes percent.
constexpr int kVolumeSliderMax = 255;

constexpr int VolumeSliderToPercent(int position) { return position * 100 / kVolumeSliderMax; }

constexpr int VolumePercentToSlider(int percent) { return percent * kVolumeSliderMax / 100; }
