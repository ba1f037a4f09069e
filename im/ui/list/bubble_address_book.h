#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

class BaseBubbleInfo;

// Who wrote a list's messages to whom, in which conversation: the part of a record
// that repeats across the messages of a conversation, kept once for every line
// that names it. An address no line holds any more goes when the book next grows.
class BubbleAddressBook {
public:
  struct Address {
    std::string sender_nickname;
    std::string sender_accid;
    std::string receiver_accid;
    std::string session_id;
    int32_t session_type = 0;

    bool operator==(const Address& other) const;
  };

  // A line's hold on an address; a copy holds it too. The book must outlive the
  // holds on it.
  class Hold {
  public:
    Hold() = default;
    Hold(const Hold& other);
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold other) noexcept;
    ~Hold();

    // False for the empty hold, which names no address.
    explicit operator bool() const { return node_ != nullptr; }
    const Address& operator*() const { return node_->first; }
    const Address* operator->() const { return &node_->first; }

  private:
    friend class BubbleAddressBook;
    using Node = std::pair<const Address, uint32_t>;

    explicit Hold(Node* node) : node_(node) {}

    Node* node_ = nullptr;
  };

  // The record's address, held.
  Hold Take(const BaseBubbleInfo& record);
  // Gives the record the address.
  static void Apply(const Address& address, BaseBubbleInfo* record);
  // The addresses the book keeps, held or waiting to go.
  size_t Size() const { return addresses_.size(); }

private:
  struct AddressHash {
    size_t operator()(const Address& address) const;
  };

  void DropUnheld();

  std::unordered_map<Address, uint32_t, AddressHash> addresses_;
  // The size at which the book next drops the addresses no line holds.
  size_t drop_at_ = 0;
};
