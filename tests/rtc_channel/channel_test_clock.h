#pragma once

#include <cstdint>

#include "platform/nbase/test_clock.h"

// Every task thread of this executable runs on this clock (installed before
// any thread starts): delayed and repeated tasks come due only when a test
// advances it. The heartbeat, WebSocket and course-command threads run
// beside the UI-helper thread of the IM fixture.
nbase::TestClock& ChannelTestClock();

// Returns once every task posted to the thread before the call has run.
bool FlushTaskThread(int thread_number);
