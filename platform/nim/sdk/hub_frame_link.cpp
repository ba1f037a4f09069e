#include "hub_frame_link.h"

namespace {

class ClosedLink : public FrameLink {
public:
  void Send(const std::string&) override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<FrameLink> HubFrameLink::Open(const std::string&, const std::string&,
                                              std::function<void(const std::string&)>,
                                              std::function<void(int)> on_closed) {
  on_closed(1006);
  return std::unique_ptr<FrameLink>(new ClosedLink());
}
