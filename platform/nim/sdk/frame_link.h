#pragma once

#include <string>

// The SDK's connection to the hub: a real hub link, or the test driver.
class FrameLink {
public:
  virtual ~FrameLink() = default;
  virtual void Send(const std::string& frame) = 0;
  virtual void Close() = 0;
};
