/*
 * Saves a picture as disk work whose result, false for a null picture, becomes the argument of
 * done.
 */
#include "ui_kit/picture_save_aside.h"

#include <utility>

#include "foundation/queued_on_gui.h"

bool SavePictureAside(const nbase::SupportWeakCallback& owner, const QImage& picture,
                      const QString& path, std::function<void(bool)> done) {
  return PostDiskWork(
      owner, [picture, path] { return !picture.isNull() && picture.save(path); }, std::move(done));
}
