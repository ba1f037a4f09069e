#include "hub_frame_link.h"

namespace {

class HubLinkFrames : public FrameLink {
public:
  explicit HubLinkFrames(std::unique_ptr<hub::HubLink> link) : link_(std::move(link)) {}
  void Send(const std::string& frame) override { link_->Send(frame); }
  void Close() override { link_->Close(); }
  int Descriptor() override { return link_->Descriptor(); }
  bool WantsWrite() override { return link_->WantsWrite(); }
  int Serve(Received* received) override { return link_->Serve(received); }

private:
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace

std::unique_ptr<FrameLink> HubFrameLink::Open(const std::string& url, const std::string& ca_file,
                                              std::function<void()> wake_owner) {
  hub::HubLinkOptions options;
  options.url = url;
  options.ca_file = ca_file;
  // What a close serves is dropped: the SDK closes a link only once it is done with it.
  return std::unique_ptr<FrameLink>(new HubLinkFrames(hub::HubLink::OpenServed(
      options, [](const std::string&) {}, [](int) {}, std::move(wake_owner))));
}
