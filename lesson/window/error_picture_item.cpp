/*
 * Copies the id, text and title of each call item into picture items, keeping their order.
 */
#include "lesson/window/error_picture_item.h"

std::vector<ErrorPictureItem> ToErrorPictureItems(const std::vector<CallErrorBookItem>& items) {
  std::vector<ErrorPictureItem> pictures;
  pictures.reserve(items.size());
  for (const CallErrorBookItem& item : items) {
    pictures.push_back({item.itemId, item.text, item.title});
  }
  return pictures;
}
