#pragma once

#include <string>

// One page image of an error book still to be fetched.
struct ErrorBookDownloadTask {
  std::u16string folder;  // ends with a separator
  std::u16string file_name;
  std::string url;
};
