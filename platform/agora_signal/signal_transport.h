#pragma once

#include <functional>
#include <memory>
#include <string>

namespace agora_sdk_win {

// The SDK's road to the other parties: whole JSON frames out and in. Frames and
// the close reach the callbacks on the SDK's callback thread.
class SignalTransport {
public:
  using FrameSink = std::function<void(const std::string& frame)>;
  using CloseSink = std::function<void(int close_code)>;

  virtual ~SignalTransport() = default;
  virtual void Send(const std::string& frame) = 0;
  // Idempotent; after it returns no callback runs.
  virtual void Close() = 0;

  // The test driver's in-process far side when one is attached, otherwise the
  // hub; null when neither is set.
  static std::unique_ptr<SignalTransport> Open(FrameSink on_frame, CloseSink on_closed);
};

// Makes the transports that Open hands out while installed (the test driver's).
using SignalTransportMaker = std::function<std::unique_ptr<SignalTransport>(
    SignalTransport::FrameSink on_frame, SignalTransport::CloseSink on_closed)>;
void SetSignalTransportMaker(SignalTransportMaker maker);

}  // namespace agora_sdk_win
