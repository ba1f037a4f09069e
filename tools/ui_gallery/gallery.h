#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// One page of the gallery builds a window or widget in the state to be shown;
// the gallery shows it offscreen, saves it as <name>.png and deletes it.
using GalleryPageFactory = std::function<QWidget*()>;

// Call from a static initialiser of the page's own file:
//   static const bool kRegistered = RegisterGalleryPage("toast", &MakeToast);
bool RegisterGalleryPage(const char* name, GalleryPageFactory factory);

// A path in the run's scratch folder, which is removed when the gallery ends: sample
// pictures the pages show.
QString GalleryScratchPath(const QString& name);
