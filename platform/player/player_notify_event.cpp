/*
 * Gives the player's notifications one Qt event type, registered on first use, so that a window
 * can tell them from other events.
 */
#include "platform/player/player_notify_event.h"

PlayerNotifyEvent::PlayerNotifyEvent(uint32_t code) : QEvent(EventType()), code_(code) {}

QEvent::Type PlayerNotifyEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

unsigned PlayerNotifyEvent::Message() const { return kMessage; }

uint32_t PlayerNotifyEvent::Code() const { return code_; }
