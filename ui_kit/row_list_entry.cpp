#include "ui_kit/row_list_entry.h"

RowListEntry::RowListEntry(std::string key) : key_(std::move(key)) {}

RowListEntry::~RowListEntry() = default;

void RowListEntry::SetKnownHeight(int height) {
  height_ = height;
  measured_ = true;
}
