#include "im/ui/bubble/contents/image_bubble_form.h"

ImageBubbleForm::ImageBubbleForm(const ImageBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

void ImageBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void ImageBubbleForm::SetImage(const QPixmap&) {}

void ImageBubbleForm::SetImageFile(const std::u16string& path) { info_.local_path = path; }

void ImageBubbleForm::mousePressEvent(QMouseEvent* event) {
  BaseBubbleForm::mousePressEvent(event);
}
