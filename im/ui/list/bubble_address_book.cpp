/*
 * Stores each distinct address once and hands out counted holds on it. Take finds or adds the
 * address and counts one hold; copies of a Hold add to that count and destructors take from it. A
 * count of zero erases nothing by itself: the address waits for DropUnheld and can be taken again
 * until then. Holds point straight at map elements, which unordered_map keeps in place when it
 * rehashes.
 */
#include "im/ui/list/bubble_address_book.h"

#include <algorithm>
#include <functional>

#include "im/model/base_bubble_info.h"

namespace {

// Fewer addresses than this are never worth a pass over the book.
constexpr size_t kFirstDrop = 64;

}  // namespace

bool BubbleAddressBook::Address::operator==(const Address& other) const {
  return session_type == other.session_type && sender_accid == other.sender_accid &&
         session_id == other.session_id && receiver_accid == other.receiver_accid &&
         sender_nickname == other.sender_nickname;
}

size_t BubbleAddressBook::AddressHash::operator()(const Address& address) const {
  const std::hash<std::string> hash;
  size_t seed = std::hash<int32_t>()(address.session_type);
  for (const std::string* part : {&address.sender_nickname, &address.sender_accid,
                                  &address.receiver_accid, &address.session_id}) {
    seed ^= hash(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}

BubbleAddressBook::Hold::Hold(const Hold& other) : node_(other.node_) {
  if (node_ != nullptr) {
    ++node_->second;
  }
}

BubbleAddressBook::Hold::Hold(Hold&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

// The old node leaves in the by-value parameter and is released when that is destroyed, which also
// makes self-assignment work.
BubbleAddressBook::Hold& BubbleAddressBook::Hold::operator=(Hold other) noexcept {
  std::swap(node_, other.node_);
  return *this;
}

BubbleAddressBook::Hold::~Hold() {
  if (node_ != nullptr) {
    --node_->second;
  }
}

BubbleAddressBook::Hold BubbleAddressBook::Take(const BaseBubbleInfo& record) {
  Address address{record.sender_nickname, record.sender_accid, record.receiver_accid,
                  record.session_id, record.session_type};
  auto found = addresses_.find(address);
  if (found == addresses_.end()) {
    // The pass runs before the new address is added, as its count of 0 would have it dropped. If
    // 50 of 64 addresses are still held, the next pass comes at 100; if 20 are, drop_at_ is 40 but
    // the floor of 64 applies.
    if (addresses_.size() >= std::max(drop_at_, kFirstDrop)) {
      DropUnheld();
    }
    found = addresses_.emplace(std::move(address), 0).first;
  }
  ++found->second;
  return Hold(&*found);
}

void BubbleAddressBook::Apply(const Address& address, BaseBubbleInfo* record) {
  record->sender_nickname = address.sender_nickname;
  record->sender_accid = address.sender_accid;
  record->receiver_accid = address.receiver_accid;
  record->session_id = address.session_id;
  record->session_type = address.session_type;
}

// Called as the book grows to twice what it held at the last pass, so that the
// passes cost a constant share of the additions.
void BubbleAddressBook::DropUnheld() {
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    it = it->second == 0 ? addresses_.erase(it) : std::next(it);
  }
  drop_at_ = 2 * addresses_.size();
}
