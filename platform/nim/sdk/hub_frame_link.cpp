#include "hub_frame_link.h"

#include "platform/hub_link/hub_link.h"

namespace {

class HubLinkFrames : public FrameLink {
public:
  explicit HubLinkFrames(std::unique_ptr<hub::HubLink> link) : link_(std::move(link)) {}
  void Send(const std::string& frame) override { link_->Send(frame); }
  void Close() override { link_->Close(); }
  int Descriptor() override { return link_->Descriptor(); }
  bool WantsWrite() override { return link_->WantsWrite(); }
  int Serve() override { return link_->Serve(); }

private:
  std::unique_ptr<hub::HubLink> link_;
};

}  // namespace

std::unique_ptr<FrameLink> HubFrameLink::Open(const std::string& url, const std::string& ca_file,
                                              std::function<void(const std::string&)> on_frame,
                                              std::function<void(int)> on_closed,
                                              std::function<void()> wake_owner) {
  hub::HubLinkOptions options;
  options.url = url;
  options.ca_file = ca_file;
  return std::unique_ptr<FrameLink>(new HubLinkFrames(hub::HubLink::OpenServed(
      options, std::move(on_frame), std::move(on_closed), std::move(wake_owner))));
}
