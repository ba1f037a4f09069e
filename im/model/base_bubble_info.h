/*
 * Holds the data common to chat bubbles, together with the codes for kind, direction and send
 * state. Derived records such as AudioBubbleInfo set their kind in the constructor and add their
 * own fields. The fields are public, and the setters store values unchecked. BubbleList holds
 * plain pointers, so clearing a list does not free its records.
 */
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "im/model/session_type.h"
#include "platform/nbase/weak_callback.h"

// Kind codes of the bubble records.
enum BubbleKind : int32_t {
  // The values have gaps, so new kinds need explicit numbers and the codes cannot serve as array
  // indexes.
  kBubbleText = 0,
  kBubbleImage = 1,
  kBubbleAudio = 2,
  kBubbleSystem = 5,
  kBubbleFile = 6,
  kBubbleCallout = 100,
  kBubbleErrorBook = 101,
};

enum BubbleDirection : int32_t {
  kBubbleReceived = 0,
  kBubbleOwn = 1,
  kBubbleCentred = 2,
};

enum BubbleSendState : int32_t {
  kBubbleSending = 0,
  kBubbleSent = 1,
  kBubbleSendFailed = 2,
};

// The displayed form of one chat message: what every kind has. Heap records travel
// by pointer in batches; widgets keep copies by value.
class BaseBubbleInfo : public nbase::SupportWeakCallback {
public:
  BaseBubbleInfo() = default;
  // Copying through the base type keeps only these fields: an AudioBubbleInfo copied this way
  // loses its url and durations, though kind still says audio.
  BaseBubbleInfo(const BaseBubbleInfo&) = default;
  BaseBubbleInfo& operator=(const BaseBubbleInfo&) = default;
  // Virtual, so deleting a derived record through a BaseBubbleInfo pointer runs its full
  // destructor.
  ~BaseBubbleInfo() override = default;

  std::string GetSessionId() const { return session_id; }
  std::string GetMessageId() const { return message_id; }
  std::string GetSenderAccid() const { return sender_accid; }
  int32_t GetKind() const { return kind; }
  int32_t GetDirection() const { return direction; }
  int64_t GetMessageTime() const { return message_time; }
  bool IsLive() const { return live; }

  void SetSenderNickname(const std::string& value) { sender_nickname = value; }
  void SetSenderAccid(const std::string& value) { sender_accid = value; }
  void SetReceiverAccid(const std::string& value) { receiver_accid = value; }
  void SetSessionId(const std::string& value) { session_id = value; }
  void SetMessageId(const std::string& value) { message_id = value; }
  void SetSummary(const std::u16string& value) { summary = value; }
  // Changes only the tag, not the object's real type; code that casts by kind needs the two to
  // agree.
  void SetKind(int32_t value) { kind = value; }
  void SetSessionType(int32_t value) { session_type = value; }
  void SetDirection(int32_t value) { direction = value; }
  void SetSendState(int32_t value) { send_state = value; }
  void SetMessageTime(int64_t value) { message_time = value; }
  void SetLive(bool value) { live = value; }

  std::string sender_nickname;
  std::string sender_accid;
  std::string receiver_accid;
  std::string session_id;
  // A fresh record counts as a received text message in a P2P session, still sending, with time 0,
  // until the setters say otherwise.
  int32_t kind = kBubbleText;
  int64_t message_time = 0;
  std::u16string summary;
  std::string message_id;
  int32_t session_type = kSessionTypeP2P;
  int32_t direction = kBubbleReceived;
  int32_t send_state = kBubbleSending;
  bool live = false;
};

using BubbleList = std::list<BaseBubbleInfo*>;
