/*
 * Loads a picture in a background job and puts the result into a label from the reply.
 */
#include "ui_kit/picture_file_label.h"

#include <QLabel>
#include <QPixmap>

#include "foundation/queued_on_gui.h"

bool ShowPictureFileInLabel(const nbase::SupportWeakCallback& owner, QLabel* label,
                            const QString& path, PictureShape shape,
                            UnreadablePicture unreadable) {
  return PostDiskWork(
      owner,
      [path, shape = std::move(shape)] {
        const QImage picture(path);
        // A null picture skips the shape function, so shape need not handle one, and the reply
        // sees the failure.
        return picture.isNull() ? picture : shape(picture);
      },
      [label, unreadable](const QImage& shaped) {
        if (!shaped.isNull()) {
          label->setPixmap(QPixmap::fromImage(shaped));
        } else if (unreadable == UnreadablePicture::kClearLabel) {
          label->clear();
        }
      });
}
