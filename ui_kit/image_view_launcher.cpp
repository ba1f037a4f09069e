#include "ui_kit/image_view_launcher.h"

#include <algorithm>

#include "ui_kit/image_view_form.h"
#include "ui_kit/window_registry.h"

ImageViewLauncher& ImageViewLauncher::GetInstance() {
  static ImageViewLauncher launcher;
  return launcher;
}

bool ImageViewLauncher::ShowImage(const std::u16string& path) {
  return ShowImages({ImageViewEntry{path}}, 0);
}

bool ImageViewLauncher::ShowImages(const std::vector<ImageViewEntry>& entries, int index) {
  if (entries.empty()) {
    return false;
  }
  const size_t last = entries.size() - 1;
  entries_ = entries;
  index_ = static_cast<size_t>(index) >= last ? static_cast<int>(last) : index;
  ImageViewForm* viewer = OpenViewer(entries_[index_].path);
  if (viewer == nullptr) {
    return false;
  }
  viewer->SetMultipleImages(entries_.size() > 1);
  return true;
}

bool ImageViewLauncher::StepImage(bool forward) {
  if (entries_.empty()) {
    return false;
  }
  const int last = static_cast<int>(entries_.size()) - 1;
  index_ = forward ? std::min(index_ + 1, last) : std::max(index_ - 1, 0);
  return OpenViewer(entries_[index_].path) != nullptr;
}

bool ImageViewLauncher::HasAdjacentImage(bool forward) const {
  const int next = forward ? index_ + 1 : index_ - 1;
  return next >= 0 && next < static_cast<int>(entries_.size());
}

void ImageViewLauncher::GetImagePosition(int& position, int& count) const {
  position = index_ + 1;
  count = static_cast<int>(entries_.size());
}

ImageViewForm* ImageViewLauncher::OpenViewer(const std::u16string& path) {
  auto* viewer = qobject_cast<ImageViewForm*>(WindowRegistry::GetInstance().GetWindow(
      ImageViewForm::kWindowKey, ImageViewForm::kWindowKey));
  if (viewer == nullptr) {
    viewer = new ImageViewForm();
    viewer->Create();
    QObject::connect(viewer, &ImageViewForm::SignalStepImage, viewer,
                     [this](bool forward) { StepImage(forward); });
  }
  viewer->SetImagePosition(index_ + 1, static_cast<int>(entries_.size()));
  viewer->LoadImage(path, true, false);
  viewer->show();
  return viewer;
}
