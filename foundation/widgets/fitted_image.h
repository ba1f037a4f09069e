#pragma once

#include <string>

#include <QImage>

// A white width x height ARGB image with the picture at path scaled to fit
// inside it (aspect ratio kept) and centred; plain white when it does not load.
QImage LoadImageFitted(const std::u16string& path, int width, int height);
