#pragma once

#include <QImage>
#include <QWidget>
#include <string>

#include "platform/nbase/weak_callback.h"

class QFrame;
class QLabel;

// One page of a board's page list: page number, page picture, whether the page
// is being shown, and a video's length.
class ClassCoursewareItemFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kThumbWidth = 92;
  static constexpr int kThumbHeight = 69;

  explicit ClassCoursewareItemFormEx(QWidget* parent);

  // A null image keeps the picture; the scaled copy goes back into image.
  void SetThumbnail(int page_index, QImage& image);
  // Fills the item once, its picture a moment later; later calls do nothing.
  void SetThumbnailFromFile(int page_index, const std::u16string& path);
  void SetPlayState(bool playing);
  void SetPlayStateVisible(bool visible);
  void SetVideoTotalTime(const std::u16string& text);

  int PageIndex() const { return page_index_; }
  QLabel* PageLabel() const { return lb_page_; }
  QLabel* ThumbnailLabel() const { return lb_thumbnail_; }
  QLabel* StateLabel() const { return lb_state_; }
  QLabel* TimeLabel() const { return lb_time_; }

private:
  void SetPage(int page_index);
  void ShowScaled(QImage& image);

  QFrame* frame_ = nullptr;
  QLabel* lb_page_ = nullptr;
  QLabel* lb_thumbnail_ = nullptr;
  QLabel* lb_state_ = nullptr;
  QLabel* lb_time_ = nullptr;
  int page_index_ = 0;
  bool thumbnail_set_ = false;
};
