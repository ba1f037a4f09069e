#pragma once

#include "frame_link.h"

#include <functional>
#include <memory>
#include <string>

// The SDK's frames over a real connection to the hub, served by the SDK's thread,
// which handles what each Serve read; wake_owner, from any thread, asks that thread
// for a Serve. A connection that cannot be made ends as a lost one.
class HubFrameLink {
public:
  static std::unique_ptr<FrameLink> Open(const std::string& url, const std::string& ca_file,
                                         std::function<void()> wake_owner);
};
