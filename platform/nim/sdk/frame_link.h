#pragma once

#include <string>

// The SDK's connection to the hub: a real hub link, or the test driver. The
// SDK's thread serves it between its tasks: it waits on Descriptor() beside its
// own wake-up for at most what Serve() returned, then calls Serve() again.
class FrameLink {
public:
  virtual ~FrameLink() = default;
  virtual void Send(const std::string& frame) = 0;
  virtual void Close() = 0;
  // -1: nothing to wait on.
  virtual int Descriptor() { return -1; }
  virtual bool WantsWrite() { return false; }
  // Negative: no time limit on the wait.
  virtual int Serve() { return -1; }
};
