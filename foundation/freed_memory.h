#pragma once

// A large window frees many small blocks when it closes; the allocator keeps
// their pages for the process unless it is asked to hand them back, so the
// program's memory would stay at the window's level after it has gone.

// Hands the heap's free pages back to the system. Any thread; it walks the whole
// heap (about 20 ms at 80 MB), so the window posts it to a task thread.
void ReturnFreedMemory();

// Once the GUI thread has finished what it is doing (a window's destructor frees
// its children after its own body has run), ReturnFreedMemory on the more-task
// helper thread.
void ReturnFreedMemoryLater();

// How many times the free pages were handed back in this process.
int FreedMemoryReturns();
