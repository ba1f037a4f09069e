#pragma once

#include <QWidget>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// One thumbnail of the show strip: a teaching video (its first frame, asked of
// the service) or a result picture. A click plays the video, fetched first into
// the files folder through the program's own transfer, or shows the picture.
class TeachShowItem : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum Kind { kVideo = 0, kPicture = 1 };
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 103;
  // Frame requests in a row that may come back empty before the item stops asking.
  static constexpr int kMaxFrameRequests = 5;

  explicit TeachShowItem(QWidget* parent = nullptr);

  void SetInfo(int kind, const std::string& url);

  int Kind() const { return kind_; }
  const std::string& Url() const { return url_; }
  const std::u16string& LocalPath() const { return local_path_; }
  int FrameRetries() const { return frame_retries_; }
  bool IsFetchingVideo() const { return fetching_video_; }
  QLabel* PictureLabel() const { return picture_; }
  QPushButton* Button() const { return button_; }

signals:
  void SignalGetPicEnd(std::u16string path);
  void SignalGetVideoEnd(std::string path);

public slots:
  void SlotGetPicEnd(std::u16string path);
  void SlotShow();
  void SlotGetVideoPicEnd(std::string video_url, std::string picture_url);
  // Plays the fetched file; after a failed fetch the player gets the address.
  void SlotGetVideoEnd(std::string path);

private:
  void DownloadPicture(const std::string& url);

  int kind_ = kPicture;
  std::string url_;
  std::u16string local_path_;
  int frame_retries_ = 0;
  bool fetching_video_ = false;
  QLabel* picture_ = nullptr;
  QPushButton* button_ = nullptr;
};
