/*
 * Sets up a list entry's key and records a known height as measured, not estimated.
 */
#include "ui_kit/row_list_entry.h"

RowListEntry::RowListEntry(std::string key, bool findable)
    : key_(std::move(key)), findable_(findable) {}

RowListEntry::~RowListEntry() = default;

void RowListEntry::SetKnownHeight(int height) {
  height_ = height;
  measured_ = true;
}
