/*
 * Answers the pen calls from one in-memory state that the test driver scripts and inspects. Except
 * for HCTGetPacket, the calls go through PenCall, which logs them and picks the result; the
 * callers then update receiver, focus or port if it is not negative. Packets flow from
 * WritePackets into the queue, the receiver's window is told by message, and HCTGetPacket takes
 * them out. Nothing locks the state, so calls must not overlap between threads.
 */
#include "platform/pen/pen_library.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/os/window_message.h"
#include "platform/pen/pen_test_driver.h"

namespace {

constexpr int kPenAbsent = -1;
// Same value as kPenAbsent, so a caller cannot tell an empty queue from a missing library.
constexpr int kPenNoPacket = -1;
constexpr int kPenBadReceiver = -2;

// The library's state; it exists while the test driver has installed it.
struct PenState {
  bool installed = false;
  std::map<std::string, int> results;
  std::vector<std::string> calls;
  int next_handle = 1;
  int receiver_handle = -1;
  pen::PenReceiver receiver;
  bool focus = false;
  bool port_open = false;
  std::deque<pen::PenPacket> packets;
};

PenState& Pen() {
  static PenState state;
  return state;
}

// Records the call; the scripted result, or fallback, when installed.
int PenCall(const std::string& name, const std::string& arguments, int fallback) {
  // Calls made while absent are not logged. A scripted result stays in force for every later call
  // of that name until it is replaced or the state is reset.
  PenState& state = Pen();
  if (!state.installed) {
    return kPenAbsent;
  }
  state.calls.push_back(name + "(" + arguments + ")");
  const auto scripted = state.results.find(name);
  return scripted == state.results.end() ? fallback : scripted->second;
}

// Joins the values as they appear in the log: {1, 0} gives "1, 0".
std::string PenArgs(std::initializer_list<long long> values) {
  std::string text;
  for (long long value : values) {
    text += (text.empty() ? "" : ", ") + std::to_string(value);
  }
  return text;
}

// The sign check matters because receiver_handle is -1 without a receiver; a caller passing -1
// would otherwise match.
bool PenKnown(int handle) { return handle >= 0 && handle == Pen().receiver_handle; }

}  // namespace

namespace pen {

int HCTInitEx(uint32_t version, uint32_t flags) {
  return PenCall("HCTInitEx", PenArgs({version, flags}), 0);
}

int HCTRegisterReceiver(const PenReceiver* receiver, int* receiver_handle) {
  // Checked ahead of PenCall, so a null pointer gives -2 without a log entry, even while the
  // library is absent.
  if (receiver == nullptr || receiver_handle == nullptr) {
    return kPenBadReceiver;
  }
  const int result = PenCall("HCTRegisterReceiver",
                             PenArgs({receiver->size, receiver->message}), 0);
  // A scripted failure leaves an earlier registration and the caller's handle as they were.
  if (result < 0) {
    return result;
  }
  PenState& state = Pen();
  state.receiver = *receiver;
  // The new receiver replaces the old one. Its handle is a fresh number, say 2 after 1, so the old
  // handle is no longer known, and packets queued for it are dropped.
  state.receiver_handle = state.next_handle++;
  state.packets.clear();
  *receiver_handle = state.receiver_handle;
  return result;
}

int HCTSetReceiverOption(int receiver_handle, int option, int on) {
  return PenCall("HCTSetReceiverOption", PenArgs({receiver_handle, option, on}), 0);
}

int HCTSetFocus(int receiver_handle) {
  const int result = PenCall("HCTSetFocus", PenArgs({receiver_handle}), 0);
  if (result >= 0 && PenKnown(receiver_handle)) {
    Pen().focus = true;
  }
  // A negative result wins over the handle check; an unknown handle turns only a successful result
  // into -2.
  return PenKnown(receiver_handle) || result < 0 ? result : kPenBadReceiver;
}

int HCTRemoveFocus(int receiver_handle) {
  const int result = PenCall("HCTRemoveFocus", PenArgs({receiver_handle}), 0);
  if (result >= 0 && PenKnown(receiver_handle)) {
    Pen().focus = false;
  }
  return PenKnown(receiver_handle) || result < 0 ? result : kPenBadReceiver;
}

int HCTUnregisterReceiver(int receiver_handle) {
  const int result = PenCall("HCTUnregisterReceiver", PenArgs({receiver_handle}), 0);
  // An unknown handle changes nothing here and still gets the call's result, unlike in the focus
  // calls.
  if (result >= 0 && PenKnown(receiver_handle)) {
    PenState& state = Pen();
    state.receiver_handle = -1;
    state.receiver = PenReceiver();
    state.focus = false;
    state.packets.clear();
  }
  return result;
}

int HCTIsPortOpen() { return PenCall("HCTIsPortOpen", "", Pen().port_open ? 1 : 0); }

int HCTPreparePort() { return PenCall("HCTPreparePort", "", 0); }

int HCTPortOpen(int port, int rate, int flags) {
  const int result = PenCall("HCTPortOpen", PenArgs({port, rate, flags}), 0);
  if (result >= 0) {
    Pen().port_open = true;
  }
  return result;
}

int HCTGetPacket(int receiver_handle, PenPacket* packet) {
  PenState& state = Pen();
  if (!state.installed) {
    return kPenAbsent;
  }
  if (packet == nullptr || !PenKnown(receiver_handle) || state.packets.empty()) {
    return kPenNoPacket;
  }
  *packet = state.packets.front();
  state.packets.pop_front();
  return 0;
}

}  // namespace pen

void PenTestDriver::Install() {
  // Replacing the whole state also clears scripted results, logged calls and handle numbering, so
  // nothing carries over between tests.
  Pen() = PenState();
  Pen().installed = true;
}

void PenTestDriver::Uninstall() { Pen() = PenState(); }

std::vector<std::string> PenTestDriver::TakeCalls() {
  std::vector<std::string> calls;
  calls.swap(Pen().calls);
  return calls;
}

void PenTestDriver::SetResult(const std::string& name, int result) {
  Pen().results[name] = result;
}

void PenTestDriver::SetNextHandle(int handle) { Pen().next_handle = handle; }

bool PenTestDriver::WritePackets(const std::vector<pen::PenPacket>& packets) {
  PenState& state = Pen();
  if (!state.installed || state.receiver_handle < 0) {
    return false;
  }
  // Queue first, then send: delivery is synchronous, and the window may call HCTGetPacket from
  // inside its handler. One message covers the whole batch, so the receiver has to read until the
  // result is negative.
  state.packets.insert(state.packets.end(), packets.begin(), packets.end());
  SendWindowMessage(state.receiver.window, static_cast<int>(state.receiver.message), 0, 0);
  return true;
}

int PenTestDriver::PendingPackets() { return static_cast<int>(Pen().packets.size()); }
bool PenTestDriver::HasFocus() { return Pen().focus; }
quintptr PenTestDriver::ReceiverWindow() { return Pen().receiver.window; }
