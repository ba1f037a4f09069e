#pragma once

#include <functional>
#include <string>
#include <vector>

// The result of a deck conversion: its file name and one URL per page, in order.
struct TransformPPTInfo {
  std::u16string fileName;
  std::vector<std::string> pageUrls;
};

using TransformPPTCompletion = std::function<void(bool, const TransformPPTInfo&)>;

// A conversion request: where the page images go, whether to ask first.
struct TransformPPTParam {
  std::u16string outputDir;
  bool askFirst = false;
  TransformPPTCompletion completion;
};

// A page image still to upload, with the page it stands for.
struct PendingPageUpload {
  std::u16string path;
  int index = 0;
};
