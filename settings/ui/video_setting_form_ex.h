/*
 * Declares a page that lists cameras and borrows a separate window for the picture. The owner
 * calls StartTest to fill the list and StopTest to end the test, which closes the preview as well.
 */
#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/nbase/weak_callback.h"
#include "settings/ui/device_page_frame.h"

class BaseDeviceDetect;
class QComboBox;
class QLabel;
class QPushButton;
class VideoBackend;
class VideoDetectForm;

// The camera tab: the camera list and a detect button that opens the camera
// picture in its own small window.
class VideoSettingFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  VideoSettingFormEx(BaseDeviceDetect* detector, int engine, QWidget* parent);
  ~VideoSettingFormEx() override;

  void StartTest();
  void StopTest();
  // Does nothing when no preview is held, so it can be called repeatedly.
  void ClosePreview();
  void SetOkAndServiceHidden(bool hide) { frame_.SetOkAndServiceHidden(hide); }

  QComboBox* CameraCombo() const { return combo_camera_; }
  QPushButton* DetectButton() const { return btn_detect_; }
  VideoDetectForm* Preview() const { return preview_; }
  const DevicePageFrame& Frame() const { return frame_; }

signals:
  void SignalCloseWindow();

public slots:
  void SlotShowDevices(QStringList names, int index);
  void SlotOnReloadCameraDevices();
  void SlotBtnDetectClicked();
  void SlotOnComboCameraIndexChanged(int index);

private:
  void BuildForm();
  void OpenPreview();

  // Decides in OpenPreview how the picture is started.
  int engine_;
  DevicePageFrame frame_;
  VideoBackend* backend_ = nullptr;
  // False until a list with at least one name arrives; choices made before that are ignored.
  bool cameras_available_ = false;
  // Null while no preview is held; the window may also be closed by the user.
  VideoDetectForm* preview_ = nullptr;
  QComboBox* combo_camera_ = nullptr;
  QPushButton* btn_detect_ = nullptr;
};
