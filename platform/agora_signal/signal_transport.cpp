#include "platform/agora_signal/signal_transport.h"

#include <mutex>

#include "platform/agora_signal/i_agora_api.h"
#include "platform/agora_signal/signal_callback_thread.h"
#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

struct TransportSettings {
  std::mutex mutex;
  SignalTransportMaker maker;
  std::string hub_url;
  std::string ca_file;
};

TransportSettings& Settings() {
  static TransportSettings settings;
  return settings;
}

// The hub, its link served by the callback thread: frames and the close are read
// there.
class HubTransport final : public SignalTransport {
public:
  explicit HubTransport(std::unique_ptr<hub::HubLink> link) : link_(std::move(link)) {
    SignalCallbackThread::Serve(link_.get());
  }
  ~HubTransport() override { Close(); }

  void Send(const std::string& frame) override { link_->Send(frame); }
  // The close is served on the caller's thread once the callback thread lets go.
  void Close() override {
    SignalCallbackThread::Unserve(link_.get());
    link_->Close();
  }

private:
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace

std::unique_ptr<SignalTransport> SignalTransport::Open(FrameSink on_frame, CloseSink on_closed) {
  SignalTransportMaker maker;
  hub::HubLinkOptions options;
  {
    std::lock_guard<std::mutex> lock(Settings().mutex);
    maker = Settings().maker;
    options.url = Settings().hub_url;
    options.ca_file = Settings().ca_file;
  }
  if (maker) {
    // The far side calls on threads of its own; the SDK's callbacks run on its thread.
    return maker(
        [on_frame = std::move(on_frame)](const std::string& frame) {
          SignalCallbackThread::Post([on_frame, frame] { on_frame(frame); });
        },
        [on_closed = std::move(on_closed)](int close_code) {
          SignalCallbackThread::Post([on_closed, close_code] { on_closed(close_code); });
        });
  }
  if (options.url.empty()) {
    return nullptr;
  }
  // The callback thread reads the link and hands what it read straight on.
  return std::make_unique<HubTransport>(hub::HubLink::OpenServed(
      options, std::move(on_frame), std::move(on_closed), &SignalCallbackThread::WakeForLink));
}

void SetSignalTransportMaker(SignalTransportMaker maker) {
  std::lock_guard<std::mutex> lock(Settings().mutex);
  Settings().maker = std::move(maker);
}

}  // namespace agora_sdk_win

void agoraSdkSetHubAddress(const char* url, const char* caFile) {
  std::lock_guard<std::mutex> lock(agora_sdk_win::Settings().mutex);
  agora_sdk_win::Settings().hub_url = url == nullptr ? "" : url;
  agora_sdk_win::Settings().ca_file = caFile == nullptr ? "" : caFile;
}
