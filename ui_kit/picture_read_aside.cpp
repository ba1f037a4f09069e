/*
 * Loads a picture or its fallback in the background and numbers the requests to drop outdated
 * replies.
 */
#include "ui_kit/picture_read_aside.h"

#include <utility>

#include "foundation/queued_on_gui.h"

bool PictureReadAside::Read(const QString& path, const QString& fallback,
                            std::function<void(const QImage&)> read) {
  const int asked = ++asked_;
  return PostDiskWork(
      owner_,
      [path, fallback] {
        QImage picture;
        if ((path.isEmpty() || !picture.load(path)) && !fallback.isEmpty()) {
          picture.load(fallback);
        }
        return picture;
      },
      [this, asked, read = std::move(read)](const QImage& picture) {
        // After requests 1 and 2, asked_ is 2, so the reply to 1 is dropped.
        if (asked == asked_) {
          read(picture);
        }
      });
}
