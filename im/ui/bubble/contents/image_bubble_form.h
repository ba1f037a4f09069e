#pragma once

#include <QPixmap>
#include <string>

#include "im/model/image_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"

class QFrame;
class QLabel;

// A picture message: an empty frame of the picture's display size until the list
// hands in the picture; a left click opens the picture's local file in the viewer.
class ImageBubbleForm : public BaseBubbleForm {
  Q_OBJECT

public:
  explicit ImageBubbleForm(const ImageBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;
  // Shows the picture stretched to the display size.
  void SetImage(const QPixmap& image);
  // Shows the picture of a local file (a downloaded one or the record's own) and
  // makes it the one a click opens; a file that is no picture shows nothing.
  void SetImageFile(const std::u16string& path);

  const std::u16string& ImagePath() const { return info_.local_path; }
  QLabel* ImageLabel() const { return image_label_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  ImageBubbleInfo info_;
  QFrame* frame_ = nullptr;
  QLabel* image_label_ = nullptr;
};
