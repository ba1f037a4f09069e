/*
 * Hands an invitation's results to whichever of the two callbacks is set and its channel teardown
 * to CallServices; data results carry no extra text.
 */
#include "call/base_invite.h"

#include "call/call_services.h"

void BaseInvite::ReportData(const std::string& id, int code) const {
  if (callbacks_.first) {
    callbacks_.first(id, std::string(), code);
  }
}

void BaseInvite::ReportCall(const std::string& id, const std::string& extra, int code) const {
  if (callbacks_.second) {
    callbacks_.second(id, extra, code);
  }
}

void BaseInvite::DestroyChannels() const { services_->DestroyChannels(); }
