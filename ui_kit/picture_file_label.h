#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/nbase/weak_callback.h"

class QLabel;

// Shapes a decoded picture (scaled, cut) for its label; runs on the helper thread.
using PictureShape = std::function<QImage(const QImage& picture)>;

// What a file that does not load does to the label.
enum class UnreadablePicture { kKeepLabel, kClearLabel };

// Reads the picture file and shapes it on the helper thread, so that the GUI thread
// never waits on the disk; the label, the owner's, shows it while the owner lives.
// False when the helper thread is not running.
bool ShowPictureFileInLabel(const nbase::SupportWeakCallback& owner, QLabel* label,
                            const QString& path, PictureShape shape,
                            UnreadablePicture unreadable = UnreadablePicture::kKeepLabel);
