/*
 * Builds the call window in its incoming, outgoing and timed-out states, and the missed-calls
 * notice. The call pages share one controller with silent hooks and differ in the flags given to
 * MakeCall or in a slot called afterwards. No call is placed to reach a state.
 */
#include "call/call_hooks.h"
#include "call/ui/call_window.h"
#include "call/ui/missed_calls_form_ex.h"
#include "call/vendor_call_services.h"
#include "call/vexa_invite_manager.h"
#include "gallery.h"

namespace {

// A controller whose ring, service and chat do nothing: the pages show the window only.
VexaInviteManager* GalleryController() {
  // Built on the first call and kept until exit, because the controller holds pointers to both.
  // Being constructed last, it is destroyed before the services and hooks it points to.
  static CallHooks hooks = [] {
    CallHooks quiet;
    quiet.playRing = [](int, bool) {};
    quiet.stopRing = [] {};
    quiet.actionIm = [](uint64_t, bool, const std::string&) {};
    quiet.showTimedBox = [](const std::u16string&, const std::u16string&, int) {};
    quiet.sendCallRecord = [](const std::string&, const std::string&, const std::string&) {};
    quiet.uploadCallLog = [] {};
    return quiet;
  }();
  static VendorCallServices services;
  static VexaInviteManager controller(&services, &hooks);
  return &controller;
}

CallWindow* MakeCall(bool outgoing, bool trial) {
  CallWindowInfo info;
  info.outgoing = outgoing;
  info.trial = trial;
  info.trialMinutes = 15;
  info.peerName = u"林小雨";
  auto* window = new CallWindow(info, GalleryController());
  window->InitWindow();
  return window;
}

QWidget* MakeIncomingCall() { return MakeCall(false, false); }

QWidget* MakeOutgoingCall() { return MakeCall(true, false); }

QWidget* MakeTimedOutCall() {
  // Starts as a normal outgoing call; the slot is then called by hand, so no timer has to run out.
  CallWindow* window = MakeCall(true, false);
  window->SlotInviteTimeOut();
  return window;
}

QWidget* MakeMissedCalls() {
  PeerCallBasicInfo peer;
  peer.peerName = u"赵明";
  auto* notice = new MissedCallsFormEx(peer, 1'765'700'000'000, nullptr);
  notice->InitWindow();
  notice->UpdateMissedCall(peer, 1'765'700'000'000);
  return notice;
}

// Separate constants, so a registration that returns false does not stop the others.
const bool kIncoming = RegisterGalleryPage("call_window_incoming", &MakeIncomingCall);
const bool kOutgoing = RegisterGalleryPage("call_window_outgoing", &MakeOutgoingCall);
const bool kTimedOut = RegisterGalleryPage("call_window_timed_out", &MakeTimedOutCall);
const bool kMissed = RegisterGalleryPage("missed_calls_notice", &MakeMissedCalls);

}  // namespace
