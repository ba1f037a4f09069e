#pragma once

#include <functional>
#include <string>
#include <utility>

#include "foundation/records/one2one_call_info.h"
#include "platform/nbase/weak_callback.h"

class CallServices;

// (channel or session id, extra text, code); code 0 is success.
using InviteResultCallback =
    std::function<void(const std::string& id, const std::string& extra, int code)>;
// First the data-channel result, then the call result.
using InviteResultCallbacks = std::pair<InviteResultCallback, InviteResultCallback>;

// One call's invitation over one signalling vendor. Callbacks it hands out are
// weak: a result that comes after the invitation was deleted does nothing.
class BaseInvite : public nbase::SupportWeakCallback {
public:
  explicit BaseInvite(CallServices* services) : services_(services) {}
  virtual ~BaseInvite() = default;

  virtual void SetCallInfo(const One2OneCallInfo& info) = 0;
  virtual void StartCall() = 0;
  virtual void InviteAccount(const std::string& account) = 0;
  virtual void Accept(const std::string& extra) = 0;
  virtual void Reject(const std::string& extra) = 0;
  virtual void HangUp() = 0;
  virtual void Cancel(const std::string& account) = 0;
  virtual void EndAccountInvite(const std::string& account) = 0;
  virtual void PrepareChannels(const One2OneCallInfo& info,
                               const InviteResultCallbacks& callbacks) = 0;

protected:
  void ReportData(const std::string& id, int code) const;
  void ReportCall(const std::string& id, const std::string& extra, int code) const;
  // The lesson's channels of the call; a call that ends leaves and destroys them.
  void DestroyChannels() const;

  CallServices* services_;
  One2OneCallInfo info_;
  InviteResultCallbacks callbacks_;
};
