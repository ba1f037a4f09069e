#pragma once

#include "frame_link.h"

#include <functional>
#include <memory>
#include <string>

// The SDK's frames over a real connection to the hub, served by the SDK's thread:
// on_frame and on_closed run inside Serve and Close; wake_owner, from any thread,
// asks that thread for a Serve.
class HubFrameLink : public FrameLink {
public:
  // Never null: a connection that cannot be made reports on_closed.
  static std::unique_ptr<FrameLink> Open(const std::string& url, const std::string& ca_file,
                                         std::function<void(const std::string&)> on_frame,
                                         std::function<void(int)> on_closed,
                                         std::function<void()> wake_owner);
};
