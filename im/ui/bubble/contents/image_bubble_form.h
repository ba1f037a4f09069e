#pragma once

#include <QPixmap>
#include <string>

#include "foundation/newest_disk_work.h"
#include "im/model/image_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"

class QFrame;
class QLabel;

// A picture message: an empty frame of the picture's display size until the list
// hands in the picture; a left click opens the picture's local file in the viewer.
// A picture that could not be had says so, and a click asks for it again.
class ImageBubbleForm : public BaseBubbleForm {
  Q_OBJECT

public:
  explicit ImageBubbleForm(const ImageBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;
  // Shows the picture stretched to the display size.
  void SetImage(const QPixmap& image);
  // Shows the picture of a local file (a downloaded one or the record's own) and
  // makes it the one a click opens; a file that is no picture shows nothing. The
  // file is read on the UI-helper thread; the newest call wins.
  void SetImageFile(const std::u16string& path);

  const std::u16string& ImagePath() const { return info_.local_path; }
  bool IsFailed() const { return failed_; }
  QLabel* ImageLabel() const { return image_label_; }

signals:
  // A picture file was read and is shown (or was no picture).
  void SignalImageShown();
  // The failed picture was clicked: its owner fetches it again.
  void SignalRetry();

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  void ShowDecoded(const std::u16string& path, const QImage& image);
  void ShowFailed(bool failed);

  ImageBubbleInfo info_;
  QFrame* frame_ = nullptr;
  QLabel* image_label_ = nullptr;
  NewestDiskWork decodes_;
  bool failed_ = false;
};
