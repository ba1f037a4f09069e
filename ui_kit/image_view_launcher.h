#pragma once

#include <string>
#include <vector>

class ImageViewForm;

struct ImageViewEntry {
  std::u16string path;
};

// The one way the program shows a local picture full size: keeps the list the
// viewer steps through and opens the single viewer window. GUI thread only.
class ImageViewLauncher {
public:
  static ImageViewLauncher& GetInstance();

  bool ShowImage(const std::u16string& path);
  // False for an empty list; an index past the end (or negative) shows the last.
  bool ShowImages(const std::vector<ImageViewEntry>& entries, int index);
  // Stepping past either end shows the end picture again.
  bool StepImage(bool forward);
  bool HasAdjacentImage(bool forward) const;
  void GetImagePosition(int& position, int& count) const;

private:
  ImageViewForm* OpenViewer(const std::u16string& path);

  std::vector<ImageViewEntry> entries_;
  int index_ = 0;
};
