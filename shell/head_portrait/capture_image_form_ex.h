#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>

#include "foundation/newest_disk_work.h"

class QLabel;

// Shows a picture fitted into an area with a square selection the user drags
// and resizes; every change emits the selected part at source resolution. The
// veil outside the inscribed circle previews a round head portrait.
class CaptureImageFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;
  static constexpr int kMinSourceSide = 300;
  static constexpr int kHandleHalf = 15;
  static constexpr int kMinSelectionSide = 10;

  enum class Mode { kOverHandle, kInside, kResizing, kMoving, kIdle };

  explicit CaptureImageFormEx(QWidget* parent = nullptr);

  void SetAreaSize(int width, int height);
  // Checks and reads the file on the UI-helper thread and shows it, or a hint,
  // once read; a later choice wins over one still being read.
  void SelectImage(const QString& path, int area_width, int area_height);
  void SetImage(const QImage& displayed);
  void ShowHint(bool show, const std::u16string& text);
  void EmitCapture();

  QRect Selection() const { return selection_; }
  Mode PointerMode() const { return mode_; }
  double Scale() const { return scale_; }
  const QImage& SourceImage() const { return source_; }
  QLabel* HintLabel() const { return hint_label_; }

signals:
  void SignalCaptureImage(QImage image);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // chosen: empty when the file is too large, a null image when unreadable.
  void ShowChosen(const std::optional<QImage>& chosen, int area_width, int area_height);
  void ResizeSelection(const QPoint& pos);
  void MoveSelection(const QPoint& pos);
  void HitTest(const QPoint& pos);

  int last_x_ = 0;
  int last_y_ = 0;
  QRect selection_;
  Mode mode_ = Mode::kIdle;
  QImage source_;
  double scale_ = 0.0;
  QLabel* hint_label_ = nullptr;
  NewestDiskWork chosen_reads_;
};
