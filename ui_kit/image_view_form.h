#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <string>

#include "foundation/newest_disk_work.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QFrame;
class QLabel;
class QHBoxLayout;
class QTimer;
class QToolButton;
class ImageViewToolBox;

// The single picture viewer: the picture fitted to the work area, a floating
// tool bar (1:1, maximise/restore, zoom, rotate, save), previous and next
// buttons while the launcher's list holds several pictures. Opened only
// through ImageViewLauncher, which tells it the picture's place in the list
// and steps on SignalStepImage.
class ImageViewForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowKey[] = u"ImageViewForm";
  static constexpr char kPlaceholderPath[] = "res/images/image_view/unload_image.png";

  explicit ImageViewForm(QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowKey; }
  std::u16string GetWindowId() const override { return kWindowKey; }
  void InitWindow() override;

  // The picture is read on the helper thread and shown once read; of several
  // loads in quick succession only the last is shown. A path that is empty or
  // cannot be read shows the placeholder picture. False, with nothing shown,
  // when the helper thread is not running.
  bool LoadImage(const std::u16string& path, bool fit_window, bool save_disabled);
  void SetMultipleImages(bool multiple);
  // The picture's place (from 1) in a list of `count`; set before LoadImage.
  void SetImagePosition(int position, int count);

  void SetScale(float scale);
  void StepZoom(bool zoom_in);
  void Maximize();
  void Restore();
  void RotateImage();
  // Asks for a file, then SaveImageTo.
  void SaveImage();
  // Writes the source picture (not turned, not scaled) on the helper thread; a
  // failure is told to the user. The folder is remembered either way.
  void SaveImageTo(const QString& file_path);

  float GetScale() const { return scale_; }
  int GetAngle() const { return angle_; }
  bool IsMaximized() const { return maximized_; }
  const QImage& GetSourceImage() const { return source_image_; }
  const std::u16string& GetCurrentPath() const { return current_path_; }
  const QString& GetSaveFolder() const { return save_folder_; }
  QLabel* ImageLabel() const { return lab_image_; }
  QLabel* NumberLabel() const { return lab_num_; }
  QToolButton* PreButton() const { return btn_pre_; }
  QToolButton* NextButton() const { return btn_next_; }
  ImageViewToolBox* ToolBox() const { return tool_box_; }

signals:
  void SignalStepImage(bool forward);

public slots:
  void OnCloseWindow();
  void OnPreImage();
  void OnNextImage();
  void OnHideScaleHite();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Fit {
    int width = 0;
    int height = 0;
    int margin = 0;
    float scale = 1.0f;
  };

  void BuildForm();
  void ShowImage(const QImage& image, const std::u16string& path, bool fit_window,
                 bool save_disabled);
  Fit FitToWorkArea();
  void ResizeWindow(int width, int height);
  void ResizeToFit(const Fit& fit);
  void CenterImageLabel();
  bool ScaledSize(float scale, int& width, int& height) const;
  QSize TurnedSourceSize() const;
  void UpdateNavigation();
  void UpdatePositionLabel();
  void UpdateToolStates();
  void ShowScaleHint();
  bool HitImage(const QPoint& pos) const;

  QFrame* frame_ = nullptr;
  QToolButton* btn_close_ = nullptr;
  QToolButton* btn_close2_ = nullptr;
  QToolButton* btn_pre_ = nullptr;
  QToolButton* btn_next_ = nullptr;
  QLabel* lab_num_ = nullptr;
  QWidget* wid_image_ = nullptr;
  QLabel* lab_image_ = nullptr;
  ImageViewToolBox* tool_box_ = nullptr;
  QHBoxLayout* tool_layout_ = nullptr;
  QTimer* hint_timer_ = nullptr;

  // Decoding a large photo does not hold up the window; quick stepping shows
  // only the last picture asked for.
  NewestDiskWork reads_;
  QImage source_image_;
  QImage display_image_;
  float scale_ = 1.0f;
  int angle_ = 0;
  bool maximized_ = false;
  bool dragging_image_ = false;
  QPoint last_pos_;
  std::u16string current_path_;
  bool multiple_images_ = false;
  int position_ = 0;
  int count_ = 0;
  QString save_folder_;
};
