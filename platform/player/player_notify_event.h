#pragma once

#include <QEvent>
#include <cstdint>

// What the player posts to its window: the message number and a four-character code.
class PlayerNotifyEvent final : public QEvent {
public:
  static constexpr unsigned kMessage = 0x8001;
  static constexpr uint32_t kOpen = 0x4F50454E;  // "OPEN"
  static constexpr uint32_t kFail = 0x4641494C;  // "FAIL"
  static constexpr uint32_t kEnd = 0x454E4420;   // "END "
  static constexpr uint32_t kSnap = 0x534E4150;  // "SNAP"

  explicit PlayerNotifyEvent(uint32_t code);

  static QEvent::Type EventType();
  unsigned Message() const;
  uint32_t Code() const;

private:
  uint32_t code_;
};
