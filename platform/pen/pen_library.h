#pragma once

#include <QtGlobal>

#include <cstdint>

// The digital pen's device library, one call per export ordinal. Every call
// answers a negative code while the library is absent.
namespace pen {

// Given at registration: the receiving window gets `message` when packets wait.
// Four 32-bit fields (16 bytes) on 32-bit Windows; here a native window id is
// 64 bits and would be cut in a 32-bit field, so `window` is pointer-wide and
// the descriptor is 24 bytes. `size` says which form the library was given.
struct PenReceiver {
  uint32_t size = sizeof(PenReceiver);
  uint32_t reserved = 0;
  quintptr window = 0;
  uint32_t message = 0;
};

// One pending packet: its type and the point in pen units.
struct PenPacket {
  uint16_t type = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t reserved = 0;
};

// Ordinal 4.
int HCTInitEx(uint32_t version, uint32_t flags);
// Ordinal 20: the handle goes to *receiver_handle.
int HCTRegisterReceiver(const PenReceiver* receiver, int* receiver_handle);
// Ordinal 42.
int HCTSetReceiverOption(int receiver_handle, int option, int on);
// Ordinal 31.
int HCTSetFocus(int receiver_handle);
// Ordinal 32.
int HCTRemoveFocus(int receiver_handle);
// Ordinal 21.
int HCTUnregisterReceiver(int receiver_handle);
// Ordinal 10: non-zero while the pen's port is open.
int HCTIsPortOpen();
// Ordinal 12: called right before the port is opened.
int HCTPreparePort();
// Ordinal 11.
int HCTPortOpen(int port, int rate, int flags);
// Ordinal 22: 0 or more delivers a packet; negative when none is left.
int HCTGetPacket(int receiver_handle, PenPacket* packet);

}  // namespace pen
