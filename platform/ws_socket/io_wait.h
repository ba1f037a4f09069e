#pragma once

#include <chrono>

#include "platform/ws_socket/byte_stream.h"

namespace easywsclient {

using Deadline = std::chrono::steady_clock::time_point;

Deadline DeadlineAfter(int milliseconds);

// Waits until the descriptor is ready for what the last I/O call asked for.
// False when the deadline passed first or the wait failed.
bool WaitForStream(int descriptor, IoStatus wanted, Deadline deadline);

}  // namespace easywsclient
