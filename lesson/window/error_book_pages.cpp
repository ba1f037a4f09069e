/*
 * Gives picture addresses consecutive board page numbers and refuses the whole list when one would
 * fall out of range.
 */
#include "lesson/window/error_book_pages.h"

#include <cstdint>

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "lesson/core/class_image_manager.h"

bool ErrorBookPages::Build(const std::vector<std::string>& addresses, int start_page,
                           ErrorBookPages* pages) {
  // Summed in 64 bits so a large start page cannot overflow. Three addresses from page 5 give last
  // = 7 and a pageCount of 8. A refusal leaves *pages untouched.
  const int64_t last = int64_t{start_page} + int64_t(addresses.size()) - 1;
  if (start_page < 0 || last > ClassImageManager::kMaxPictureIndex) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"error book pages from {0}, {1} pictures: out of bounds")
        .AppendInt64(start_page)
        .AppendInt64(int64_t(addresses.size()));
    return false;
  }
  pages->names.clear();
  int page = start_page;
  for (const std::string& address : addresses) {
    const std::string number = std::to_string(page++);
    pages->names.push_back(address + "?PC_rtst_pic_page" + number + "_leaf" + number);
  }
  pages->pageCount = page;
  return true;
}
