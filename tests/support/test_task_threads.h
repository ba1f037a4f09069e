#pragma once

#include <functional>

#include "platform/nbase/test_clock.h"

// The task threads a test executable needs, started once for its whole run. Call
// from a constant at namespace scope; the threads of every call start together.
bool StartTaskThreadsForRun(int thread_bits);

// As above, and every task thread of the executable runs on the test clock
// (installed before any thread starts): delayed and repeated tasks come due
// only when a test advances it.
bool StartTaskThreadsOnTestClock(int thread_bits);
nbase::TestClock& TaskThreadTestClock();

// Returns once every task posted to the thread before the call has run, with what
// those posted to it in turn, and every delayed task due by then.
bool FlushTaskThread(int thread_number);

// Acts while the thread stands still, with what was posted to it before waiting,
// then lets it go on; false, without acting, when the thread never got there.
bool ActWhileTaskThreadHeld(int thread_number, const std::function<void()>& act);

// Returns once the thread has run what was due when called, without running the
// calling thread's Qt events: what those tasks queued to the GUI thread is still
// queued, so a test can end its owner before it runs.
bool RunDueTasksAlone(int thread_number);
