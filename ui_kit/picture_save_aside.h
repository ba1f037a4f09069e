#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/nbase/weak_callback.h"

// Writes the picture on the helper thread (the format from the path's suffix) and
// tells done, on the GUI thread while the owner lives, whether the file is whole.
// A null picture is never written. False, with neither run, when the helper
// thread is not running.
bool SavePictureAside(const nbase::SupportWeakCallback& owner, const QImage& picture,
                      const QString& path, std::function<void(bool)> done);
