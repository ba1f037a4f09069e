#pragma once

#include <QLabel>
#include <cstdint>
#include <string>

class QTimer;

// Shows a peer's camera picture, repainted every 100 ms from the video chat's
// frame store.
class CVedioLabel : public QLabel {
  Q_OBJECT

public:
  static constexpr int kPaintIntervalMs = 100;

  explicit CVedioLabel(QWidget* parent);
  ~CVedioLabel() override;

  void StartPaintVideo(const std::string& account_id);
  void StopPaintVideo();

  bool IsPainting() const;

public slots:
  void SlotOnPaintVideoImage();

private:
  std::string account_id_;
  int64_t last_frame_time_ = 0;
  QTimer* paint_timer_ = nullptr;
};
