#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"
#include "settings/device_records.h"

// Which engine a device panel tests; not the chat channels' type codes.
enum DetectEngine { kDetectAgora = 0, kDetectNetease = 1, kDetectZego = 2 };
// Where the panel is shown: outside lessons the detector brings up the engine's
// device access itself; in lessons the lesson owns it.
enum DetectMode { kDetectSettingsPage = 0, kDetectOneToOne = 1, kDetectGroupClass = 2 };

// The engine-neutral device detector a device panel lists, selects and tests
// the microphone, speaker and camera through. GUI thread only.
class BaseDeviceDetect : public QObject, public nbase::SupportWeakCallback {
public:
  using LevelCallback = std::function<void(int level)>;

  ~BaseDeviceDetect() override = default;

  virtual std::vector<DeviceInfo> GetMicroDevices() = 0;
  virtual std::vector<DeviceInfo> GetAudioDevices() = 0;
  virtual std::vector<DeviceInfo> GetCameraDevices() = 0;
  virtual CurrentDevice GetCurrentMicro() = 0;
  virtual CurrentDevice GetCurrentAudio() = 0;
  virtual CurrentDevice GetCurrentCamera() = 0;
  // False, doing nothing, for an empty id; otherwise stores the choice and
  // switches the engine.
  virtual bool SelectMicro(const DeviceInfo& info) = 0;
  virtual bool SelectAudio(const DeviceInfo& info) = 0;
  virtual bool SelectCamera(const DeviceInfo& info) = 0;
  virtual void StartCameraPreview(int window) = 0;
  virtual void StopMicroTest() = 0;
  virtual void StopAudioDevice() = 0;
  virtual void StopCameraPreview() = 0;
  // False for a negative volume.
  virtual bool SetMicroVolume(int volume) = 0;
  virtual bool SetAudioVolume(int volume) = 0;
  virtual int GetMicroVolume() = 0;
  virtual int GetAudioVolume() = 0;
  // The function hears microphone levels on an engine thread while the
  // microphone is tested; this base drops it.
  virtual void SetMicroVolumeCallback(LevelCallback callback);
  // The saved choices, empty when none is saved.
  virtual std::string GetMicPath() = 0;
  virtual std::string GetAudioPath() = 0;
  virtual std::string GetCameraPath() = 0;
  // Plays the test sound once on the speaker of that name.
  virtual void PlayTestMusic(int window, const std::string& speaker_name);
  virtual void StopTestMusic();
  virtual void BeginDetect() = 0;
  // Every implementation ends with StopTestMusic.
  virtual void EndDetect() = 0;
};

// The detector of an engine code, or null for a code it does not know.
std::unique_ptr<BaseDeviceDetect> CreateDeviceDetect(int engine, int mode);
