#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/nbase/weak_callback.h"

// Reads picture files for one window on the helper thread, so that the GUI thread
// never waits on the disk while a large photo decodes. Only the newest request is
// answered: a read that a later one overtook (quick stepping) is dropped.
class PictureReadAside {
public:
  // The owner holds this reader and outlives its replies.
  explicit PictureReadAside(const nbase::SupportWeakCallback& owner) : owner_(owner) {}

  // Reads `path`, or `fallback` when the path is empty or no picture; `read` gets
  // the picture (null when neither loads) on the GUI thread while the owner lives.
  // False, with nothing read, when the helper thread is not running.
  bool Read(const QString& path, const QString& fallback, std::function<void(const QImage&)> read);

private:
  const nbase::SupportWeakCallback& owner_;
  int asked_ = 0;
};
