#pragma once

#include "platform/hub_link/hub_link.h"

#include <string>

// The SDK's connection to the hub: a real hub link, or the test driver. The
// SDK's thread serves it between its tasks: it waits on Descriptor() beside its
// own wake-up for at most what Serve() returned, then calls Serve() again and
// handles what it read.
class FrameLink {
public:
  using Received = hub::HubLink::Received;

  virtual ~FrameLink() = default;
  virtual void Send(const std::string& frame) = 0;
  virtual void Close() = 0;
  // -1: nothing to wait on.
  virtual int Descriptor() { return -1; }
  virtual bool WantsWrite() { return false; }
  // Adds what it read to *received. Negative: no time limit on the wait.
  virtual int Serve(Received*) { return -1; }
};
