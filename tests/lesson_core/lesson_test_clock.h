#pragma once

#include "platform/nbase/test_clock.h"

// The UI-helper and course-command threads of this executable run on this clock
// (installed before they start): the send tick and the synchronisation time-out
// come due only when a test advances it.
nbase::TestClock& LessonTestClock();

// Returns once every task posted to the thread before the call has run.
bool FlushTaskThread(int thread_number);
