/*
 * Turns a vendor type and error code into a log event and a class state number, and Send passes
 * both on.
 */
#include "login/vendor_failure_report.h"

#include <string>

#include "diagnostics/log/log_process_client_controller.h"

namespace {

constexpr int kNeteaseClassState = 2;
constexpr int kAgoraClassState = 3;
constexpr int kZegoClassState = 4;

}  // namespace

ClientLogEvent VendorFailureReport::MakeEvent(ThirdPartyLoginType type, int code) {
  ClientLogEvent event;
  event.type = "LoginFailed";
  // Code 408, for example, gives the content "code: 408".
  event.content = "code: " + std::to_string(code);
  if (type == kLoginNetease) {
    // Types other than these two keep the source that ClientLogEvent starts with.
    event.source = "NetEase";
  } else if (type == kLoginZego) {
    event.source = "Zego";
  }
  return event;
}

int VendorFailureReport::LogProcessState(ThirdPartyLoginType type) {
  if (type == kLoginNetease) {
    return kNeteaseClassState;
  }
  // Any type that is neither NetEase nor Zego reports the Agora state, 3.
  return type == kLoginZego ? kZegoClassState : kAgoraClassState;
}

void VendorFailureReport::Send(ThirdPartyLoginType type, int code) {
  SendClientLogEvent(MakeEvent(type, code));
  LogProcessClientController::GetInstance()->SendClassState(LogProcessState(type), "");
}
