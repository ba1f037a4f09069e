/*
 * Builds a picture bubble whose size is fixed once from the record's display size; after that only
 * the label's contents change. A file path goes through a decode off the GUI thread, and its
 * result comes back to ShowDecoded, which records the path, sets the picture and then settles the
 * failed state. A ready pixmap enters directly at SetImage. The failed flag decides whether a left
 * click asks for a retry or opens the viewer.
 */
#include "im/ui/bubble/contents/image_bubble_form.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/literal_text.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "ui_kit/image_view_launcher.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kSidePadding = 18;
constexpr int kTopPadding = 20;
// The display size comes from the sender's attachment; a broken one must not
// ask for a giant widget.
constexpr int kMaxDisplayHeight = 4096;

// Decoded at the shown size: a huge file never becomes a full-size picture.
QImage DecodeAtSize(const std::u16string& path, const QSize& size) {
  QImageReader reader(QString::fromStdU16String(path));
  // Must be set before read(). The aspect ratio is not kept, so the image comes out at exactly
  // this size; a file that cannot be decoded gives a null image, which ShowDecoded takes as a
  // failure.
  reader.setScaledSize(size);
  return reader.read();
}

}  // namespace

ImageBubbleForm::ImageBubbleForm(const ImageBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("ImageBubbleFormUI"));
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  outer->addWidget(frame_);
  auto* inner = new QVBoxLayout(frame_);
  inner->setSpacing(0);
  inner->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kTopPadding);
  image_label_ = new QLabel(frame_);
  image_label_->setObjectName(QStringLiteral("lb_image_bubble"));
  image_label_->setAlignment(Qt::AlignCenter);
  image_label_->setWordWrap(true);
  image_label_->setTextFormat(Qt::PlainText);
  inner->addWidget(image_label_);

  // Negative sizes become 0 and large ones are cut: a height of 5000 becomes 4096, and the frame
  // is then 4096 + 2 * 20 = 4136 high.
  const int width = std::clamp(info_.display_width, 0, ImageBubbleInfo::kMaxDisplayWidth);
  const int height = std::clamp(info_.display_height, 0, kMaxDisplayHeight);
  image_label_->setFixedSize(width, height);
  frame_->setFixedSize(width + 2 * kSidePadding, height + 2 * kTopPadding);
  setFixedSize(frame_->size());
  SetObjectNameAndRefresh(frame_, info_.GetDirection() == kBubbleOwn
                                      ? QStringLiteral("fr_message_bubble_self")
                                      : QStringLiteral("fr_message_bubble_peer"));
}

void ImageBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void ImageBubbleForm::SetImage(const QPixmap& image) {
  ShowFailed(false);
  if (image.isNull()) {
    image_label_->clear();
    return;
  }
  image_label_->setPixmap(
      image.scaled(image_label_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void ImageBubbleForm::SetImageFile(const std::u16string& path) {
  // The size is read here and copied into the job, so the decoding thread touches no widget. A
  // side of 0 is raised to 1: 0 by 200 asks for 1 by 200.
  const QSize size = image_label_->size().expandedTo(QSize(1, 1));
  decodes_.Post([path, size] { return DecodeAtSize(path, size); },
                [this, path](const QImage& image) { ShowDecoded(path, image); });
}

void ImageBubbleForm::ShowDecoded(const std::u16string& path, const QImage& image) {
  if (!image.isNull()) {
    // A file that failed to decode leaves the earlier path in place.
    info_.local_path = path;
  }
  SetImage(QPixmap::fromImage(image));
  // Has to follow SetImage, which resets the failed state itself; in the other order a failed
  // decode would lose its message.
  ShowFailed(image.isNull());
  emit SignalImageShown();
}

void ImageBubbleForm::ShowFailed(bool failed) {
  failed_ = failed;
  image_label_->setText(failed ? GetLiteralText("picture_failed_click_retry") : QString());
}

void ImageBubbleForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  if (failed_) {
    // Reset before the signal, so one failure gives one retry request however often the user
    // clicks.
    ShowFailed(false);
    emit SignalRetry();
  } else {
    ImageViewLauncher::GetInstance().ShowImage(info_.GetImagePath());
  }
}
