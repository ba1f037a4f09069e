/*
 * Turns a courseware kind into a new tile, owned by the parent if one is given.
 */
#include "courseware/ui/file_item_factory.h"

#include "courseware/ui/error_book_file_item.h"
#include "courseware/ui/ppt_file_item.h"
#include "courseware/ui/video_file_item.h"

BaseFileItem* CreateFileItem(int kind, int width, int height, QWidget* parent) {
  switch (kind) {
    case BaseFileItem::kErrorBook:
      return new ErrorBookFileItem(width, height, parent);
    case BaseFileItem::kVideo:
      return new VideoFileItem(width, height, parent);
    case BaseFileItem::kPPT:
      return new PPTFileItem(width, height, parent);
    // Callers have to check for null before using the tile.
    default:
      return nullptr;
  }
}
