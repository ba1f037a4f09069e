#pragma once

#include <string>
#include <vector>

// The board pages of the error-book pictures a lesson starts with: the
// service gives the first page number, each picture takes the next one.
struct ErrorBookPages {
  // Each address followed by "?PC_rtst_pic_page<n>_leaf<n>".
  std::vector<std::string> names;
  // The lesson's page count once they are added.
  int pageCount = 0;

  // False (and a log line) when a page number would leave 0 to the pictures'
  // page bound.
  static bool Build(const std::vector<std::string>& addresses, int start_page,
                    ErrorBookPages* pages);
};
