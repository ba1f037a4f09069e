#include "foundation/base_task_thread.h"

#include "foundation/task_thread_registry.h"

BaseTaskThread::BaseTaskThread(int number, const char* name)
    : FrameworkQThread(name), number_(number) {}

// Stopped here, while Cleanup is still this class's.
BaseTaskThread::~BaseTaskThread() { Stop(); }

void BaseTaskThread::Init() { TaskThreadRegistry::RegisterThread(number_); }

void BaseTaskThread::Cleanup() { TaskThreadRegistry::UnregisterThread(); }
