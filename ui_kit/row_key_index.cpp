#include "ui_kit/row_key_index.h"

#include <functional>
#include <utility>

#include "ui_kit/row_list_entry.h"

namespace {

constexpr size_t kFirstSlots = 16;

}  // namespace

RowListEntry* RowKeyIndex::Find(std::string_view key) const {
  return slots_.empty() ? nullptr : slots_[SlotOf(key)];
}

void RowKeyIndex::Put(RowListEntry* entry) {
  if (!PutNew(entry)) {
    slots_[SlotOf(entry->Key())] = entry;
  }
}

bool RowKeyIndex::PutNew(RowListEntry* entry) {
  if (2 * (size_ + 1) > slots_.size()) {
    Grow();
  }
  RowListEntry*& slot = slots_[SlotOf(entry->Key())];
  if (slot != nullptr) {
    return slot == entry;
  }
  slot = entry;
  ++size_;
  return true;
}

// The entries after the freed slot move back to where a lookup from their home
// slot still finds them, so that no lookup stops early at the gap.
void RowKeyIndex::Erase(const RowListEntry* entry) {
  if (slots_.empty()) {
    return;
  }
  size_t gap = SlotOf(entry->Key());
  if (slots_[gap] != entry) {
    return;
  }
  slots_[gap] = nullptr;
  --size_;
  const size_t mask = slots_.size() - 1;
  for (size_t next = (gap + 1) & mask; slots_[next] != nullptr; next = (next + 1) & mask) {
    const size_t home = HomeOf(slots_[next]->Key());
    // Whether home lies cyclically within (gap, next]: then the entry stays.
    const bool stays = gap <= next ? gap < home && home <= next : gap < home || home <= next;
    if (!stays) {
      slots_[gap] = std::exchange(slots_[next], nullptr);
      gap = next;
    }
  }
}

void RowKeyIndex::Clear() {
  slots_ = std::vector<RowListEntry*>();
  size_ = 0;
}

size_t RowKeyIndex::SlotOf(std::string_view key) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = HomeOf(key);
  while (slots_[slot] != nullptr && slots_[slot]->Key() != key) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

size_t RowKeyIndex::HomeOf(std::string_view key) const {
  return std::hash<std::string_view>()(key) & (slots_.size() - 1);
}

void RowKeyIndex::Grow() {
  std::vector<RowListEntry*> old = std::exchange(
      slots_, std::vector<RowListEntry*>(slots_.empty() ? kFirstSlots : 2 * slots_.size()));
  for (RowListEntry* entry : old) {
    if (entry != nullptr) {
      slots_[SlotOf(entry->Key())] = entry;
    }
  }
}
