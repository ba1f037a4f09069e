/*
 * Holds the plain records and enumerations that the SDK's interfaces share, with texts in fixed
 * arrays instead of owned strings.
 */
#pragma once

namespace ZEGO {
namespace AV {

// Both sizes count the terminating null, so a text has at most 511 bytes.
constexpr int kDeviceTextBytes = 512;
constexpr int kMixStreamIdBytes = 512;

// One device as the SDK lists it: two fixed, null-terminated texts.
struct DeviceInfo {
  char szDeviceId[kDeviceTextBytes];
  char szDeviceName[kDeviceTextBytes];
};

enum AudioDeviceType {
  AudioDevice_Input = 0,
  AudioDevice_Output = 1,
};

enum DeviceState {
  Device_Added = 0,
  Device_Deleted = 1,
};

enum ZegoVideoViewMode {
  ZegoVideoViewModeScaleAspectFit = 0,
  ZegoVideoViewModeScaleAspectFill = 1,
  ZegoVideoViewModeScaleToFill = 2,
};

enum PublishChannelIndex {
  PUBLISH_CHN_MAIN = 0,
  PUBLISH_CHN_AUX = 1,
};

struct ZegoMixStreamLayout {
  int top;
  int left;
  int bottom;
  int right;
};

// Has no default values, unlike the configuration below: create it with {} or fill in each field.
struct ZegoMixStreamInput {
  char szStreamID[kMixStreamIdBytes];
  ZegoMixStreamLayout layout;
};

struct ZegoCompleteMixStreamConfig {
  char szOutputStream[kMixStreamIdBytes] = {};
  bool bOutputIsUrl = false;
  int nOutputFps = 0;
  int nOutputBitrate = 0;
  int nOutputAudioBitrate = 48000;
  int nOutputWidth = 0;
  int nOutputHeight = 0;
  int nChannels = 1;
  int nOutputBackgroundColor = 0;
  // A plain pointer to nInputStreamCount entries; the record does not free them, so the caller's
  // array has to outlive its use.
  ZegoMixStreamInput* pInputStreamList = nullptr;
  int nInputStreamCount = 0;
};

class VideoCaptureFactory;
class VideoFilterFactory;

}  // namespace AV
}  // namespace ZEGO
