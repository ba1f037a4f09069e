#pragma once

#include "hub_frame_reader.h"

#include <string>

// The two frames of every message round trip, the send acknowledgement and the
// received message, read straight from their text into the record the SDK acts on:
// no tree of the frame is built and none is walked (an acknowledgement's fields stay
// apart, in HubFrame::ack). It takes only their usual shape
// (their own fields, each once, of their kinds, and nothing else) and, of that, only
// what HubFrameReader accepts, to the same record; the rest it leaves to HubFrameReader.
class MessageFrameReader {
public:
  // True when the frame was taken whole; false leaves *frame as it was.
  static bool Read(const std::string& text, const std::string& account, HubFrame* frame);
};
