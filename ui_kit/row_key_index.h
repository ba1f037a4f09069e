#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class RowListEntry;

// The entries of a row list by their keys: an open table of entry pointers that
// keeps no copy of a key, a few bytes per entry where a map node cost tens (a
// list can hold a hundred thousand lines).
class RowKeyIndex {
public:
  RowListEntry* Find(std::string_view key) const;
  // Names the entry by its key; an entry the key named before is no longer found.
  void Put(RowListEntry* entry);
  // Names the entry by its key unless the key names another entry already: false then.
  bool PutNew(RowListEntry* entry);
  // Forgets the entry when its key names it.
  void Erase(const RowListEntry* entry);
  void Clear();
  size_t Size() const { return size_; }

private:
  // The slot that holds the key, or the empty slot where it would go.
  size_t SlotOf(std::string_view key) const;
  size_t HomeOf(std::string_view key) const;
  void Grow();

  // A power of two of slots, at most half of them used; null is empty.
  std::vector<RowListEntry*> slots_;
  size_t size_ = 0;
};
