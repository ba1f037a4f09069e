#pragma once

#include "frame_link.h"

#include <functional>
#include <memory>
#include <string>

// The SDK's frames over a real connection to the hub.
class HubFrameLink : public FrameLink {
public:
  // Never null: a connection that cannot be made reports on_closed.
  static std::unique_ptr<FrameLink> Open(const std::string& url, const std::string& ca_file,
                                         std::function<void(const std::string&)> on_frame,
                                         std::function<void(int)> on_closed);
};
