#pragma once

#include <QImage>
#include <QPoint>
#include <functional>
#include <string>

#include "foundation/newest_disk_work.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QBoxLayout;
class QLabel;
class QPushButton;

using ImageClipCallback = std::function<void(const std::u16string& path)>;

// Cuts a rectangle out of a local picture: the picture fitted to the screen
// under a crop frame with four corner handles, quarter turns, and upload,
// which writes the cut as "image_tea_<ms>.png" into the caller's folder and
// hands the path to the callback.
class ImageClipWindow : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowKey[] = u"ImageClipWindow";
  static constexpr int kMinCropSide = 150;

  explicit ImageClipWindow(QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowKey; }
  std::u16string GetWindowId() const override { return kWindowKey; }
  void InitWindow() override;

  // The picture is read on the helper thread; once read, the clip area is set up
  // and `read` told true, or, for an empty path or a file that is not a picture,
  // nothing changes and `read` is told false. False, with nothing read, when the
  // helper thread is not running.
  bool LoadImage(const std::u16string& path, const std::u16string& folder,
                 const ImageClipCallback& callback, std::function<void(bool)> read = {});

  const QImage& GetSourceImage() const { return source_image_; }
  QLabel* ImageLabel() const { return lab_image_; }
  QRect CropRect() const;
  QLabel* Strip(const char* name) const;
  QPushButton* UploadButton() const { return btn_upload_; }
  QPushButton* RotateButton() const { return btn_rotate_; }
  QPushButton* CancelButton() const { return btn_cancel_; }

public slots:
  void OnCloseWindow();
  void OnRotateImage();
  // The cut is taken at once and written on the helper thread. A cut that cannot
  // be written is told to the user; the window stays open and the callback is
  // not called.
  void OnUploadImage();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  // The crop corner being dragged.
  enum class Corner { kNone, kTopLeft, kTopRight, kBottomRight, kBottomLeft };

  void BuildForm();
  void ShowPicture();
  QSize FitToWorkArea();
  void ResizeWindow(int width, int height);
  void ResizeCrop(const QPoint& delta);
  static void SetStripSize(QLabel* strip, int size);
  static int StripSize(const QLabel* strip);

  QLabel* lab_image_ = nullptr;
  QBoxLayout* vlayout_box_ = nullptr;
  QBoxLayout* crop_area_ = nullptr;
  QLabel* lab_top_ = nullptr;
  QLabel* lab_bottom_ = nullptr;
  QLabel* lab_left_ = nullptr;
  QLabel* lab_right_ = nullptr;
  QLabel* lab_top_shadow_ = nullptr;
  QLabel* lab_bottom_shadow_ = nullptr;
  QLabel* lab_left_shadow_ = nullptr;
  QLabel* lab_right_shadow_ = nullptr;
  QLabel* lab_top_left_ = nullptr;
  QLabel* lab_top_right_ = nullptr;
  QLabel* lab_bottom_left_ = nullptr;
  QLabel* lab_bottom_right_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_rotate_ = nullptr;
  QPushButton* btn_upload_ = nullptr;

  // Decoding a large photo does not hold up the window; a picture asked for
  // later wins over one still being read.
  NewestDiskWork reads_;
  QImage source_image_;
  QImage display_image_;
  std::u16string folder_;
  ImageClipCallback callback_;
  Corner corner_ = Corner::kNone;
  QPoint last_pos_;
};

// Brings an open clip window forward (its picture, folder and callback stay),
// or opens one, shown once its picture is read; a picture that cannot be read
// is told to the user and no window stays open.
void ShowImageClipWindow(const std::u16string& path, const std::u16string& folder,
                         const ImageClipCallback& callback);
