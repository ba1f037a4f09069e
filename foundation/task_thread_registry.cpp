#include "foundation/task_thread_registry.h"

#include <map>

#include "foundation/critical_section_holder.h"
#include "foundation/critical_section_lock.h"
#include "platform/nbase/framework_qthread.h"

namespace {

// A thread's loop handle is kept beside it, so that a post looks it up under this
// one lock and not the thread's own as well.
struct Registration {
  nbase::FrameworkQThread* thread;
  std::shared_ptr<nbase::MessageLoopProxy> loop;
};

struct Registry {
  CriticalSectionLock lock;
  std::map<int, Registration> threads;
};

// Never destroyed: threads may still look numbers up while the process exits.
Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool TaskThreadRegistry::RegisterThread(int number) {
  nbase::FrameworkQThreadTlsData* data = nbase::FrameworkQThread::GetTlsData();
  if (number < 0 || !data) {
    return false;
  }
  Registry& registry = GetRegistry();
  {
    CriticalSectionHolder holder(registry.lock);
    const auto [it, inserted] = registry.threads.emplace(
        number, Registration{data->self, data->self->message_loop_proxy()});
    if (!inserted && it->second.thread != data->self) {
      return false;
    }
  }
  ++data->managed;
  data->managed_thread_id = number;
  return true;
}

bool TaskThreadRegistry::UnregisterThread() {
  nbase::FrameworkQThreadTlsData* data = nbase::FrameworkQThread::GetTlsData();
  if (!data || data->managed < 1) {
    return false;
  }
  if (--data->managed == 0) {
    Registry& registry = GetRegistry();
    CriticalSectionHolder holder(registry.lock);
    registry.threads.erase(data->managed_thread_id);
    data->managed_thread_id = -1;
  }
  return true;
}

std::shared_ptr<nbase::MessageLoopProxy> TaskThreadRegistry::AcquireMessageLoop(int number) {
  Registry& registry = GetRegistry();
  CriticalSectionHolder holder(registry.lock);
  const auto it = registry.threads.find(number);
  return it == registry.threads.end() ? nullptr : it->second.loop;
}
