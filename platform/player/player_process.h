#pragma once

#include <string>

// Readies the process for the media stack; call it first in main, before anything
// starts GStreamer, which reads these settings once.
//
// A windowed program never draws through the KMS video sink, which takes the whole
// screen, yet the media stack looks at it each time it picks a sink for a video
// view. On a machine without /dev/dri (a virtual machine, a remote desktop) that
// look blocks the GUI thread for about a second, twice for each video opened. The
// sink is ranked out unless the user ranked it already.
void PreparePlayerProcess();

// The GStreamer feature ranks of ranks with the KMS sink ranked out, unless ranks
// names it already.
std::string WithKmsSinkRankedOut(const std::string& ranks);
