#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;
class VideoViewRegistration;

// The small always-on-top camera preview. Agora and ZEGO draw into its
// picture's native window; for NetEase it pulls the local camera's frames
// from the frame store ten times a second, starting a second after it shows.
class VideoDetectForm : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"VideoDetectForm";
  static constexpr int kFrameIntervalMs = 100;
  static constexpr int kFirstFrameDelayMs = 1000;
  static constexpr int kTitleHeight = 35;

  explicit VideoDetectForm(int engine);
  ~VideoDetectForm() override;

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override {}

  int GetEngine() const { return engine_; }
  void SetCloseCallback(std::function<void(bool)> callback) {
    close_callback_ = std::move(callback);
  }
  // Makes the picture a native view the engines' previews draw into.
  int GetCameraWindowId();
  void StopPreview();

  QLabel* CameraLabel() const { return lb_camera_; }

public slots:
  void SlotStartTimer();
  void SlotOnPaintVideoImage();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();

  int engine_;
  QTimer frame_timer_;
  int64_t last_frame_time_ = 0;
  // Made once an engine asks for the picture's window.
  std::unique_ptr<VideoViewRegistration> registration_;
  std::function<void(bool)> close_callback_;
  QLabel* lb_camera_ = nullptr;
  QPushButton* btn_close_ = nullptr;
};

// The open preview, or a new one for the engine (registered, not shown).
VideoDetectForm* ShowVideoDetectForm(int engine);
