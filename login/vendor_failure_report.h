#pragma once

#include "foundation/client_log_event.h"
#include "login/third_party_login_types.h"

// What is reported when a vendor's log-in fails: a "LoginFailed" client log event
// and the vendor's class state to the log process.
class VendorFailureReport {
public:
  static ClientLogEvent MakeEvent(ThirdPartyLoginType type, int code);
  static int LogProcessState(ThirdPartyLoginType type);
  static void Send(ThirdPartyLoginType type, int code);
};
