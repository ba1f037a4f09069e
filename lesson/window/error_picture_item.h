#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/records/call_error_book_item.h"

// One error-book question whose picture a lesson starts with.
struct ErrorPictureItem {
  int64_t errorId = 0;
  // The picture's address on the service, or, holding "page", the name of a
  // local page picture that must be uploaded first.
  std::string source;
  // The local picture file of a page source.
  std::u16string localPath;

  bool NeedsUpload() const { return source.find("page") != std::string::npos; }
};

// The call record's error-book items as the upload dialog takes them.
std::vector<ErrorPictureItem> ToErrorPictureItems(const std::vector<CallErrorBookItem>& items);
