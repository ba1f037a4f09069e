/*
 * Runs a message loop on its own thread and hands out its proxy under mutex_. Start creates the
 * thread and waits until Run has published the proxy and finished Init. StopSoon posts a task that
 * quits the loop, and Stop adds the join.
 */
#include "platform/nbase/framework_qthread.h"

#include "platform/nbase/message_loop.h"

namespace nbase {

namespace {

thread_local FrameworkQThreadTlsData* tls_data = nullptr;

}  // namespace

FrameworkQThread::FrameworkQThread(const char* name) : name_(name) {}

FrameworkQThread::~FrameworkQThread() { Stop(); }

bool FrameworkQThread::Start() {
  if (message_loop_proxy()) {
    return false;
  }
  if (!Create()) {
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    started_event_.wait(lock, [this] { return start_signalled_; });
    // Cleared so that a later Start waits for its own thread's signal.
    start_signalled_ = false;
  }
  started_ = true;
  return true;
}

void FrameworkQThread::Stop() {
  if (!started_) {
    return;
  }
  StopSoon();
  Join();
  started_ = false;
  stopping_ = false;
}

void FrameworkQThread::StopSoon() {
  if (stopping_) {
    return;
  }
  std::shared_ptr<MessageLoopProxy> proxy = message_loop_proxy();
  // With no loop there is nothing to quit, but Stop still joins the thread.
  if (!proxy) {
    return;
  }
  stopping_ = true;
  proxy->PostNonNestableTask(ToWeakCallback([] {
    MessageLoop::current()->Quit();
    if (FrameworkQThreadTlsData* data = GetTlsData()) {
      data->quit_properly = true;
    }
  }));
}

std::shared_ptr<MessageLoopProxy> FrameworkQThread::message_loop_proxy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proxy_;
}

FrameworkQThreadTlsData* FrameworkQThread::GetTlsData() { return tls_data; }

void FrameworkQThread::Run() {
  std::unique_ptr<FrameworkQThreadTlsData> owned_data;
  if (!tls_data) {
    owned_data = std::make_unique<FrameworkQThreadTlsData>();
    owned_data->self = this;
    tls_data = owned_data.get();
  }
  tls_data->quit_properly = false;
  {
    MessageLoop loop;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Published before Init, so that Init can already post to its own loop through
      // message_loop_proxy.
      proxy_ = loop.proxy();
    }
    Init();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      start_signalled_ = true;
    }
    started_event_.notify_all();
    loop.Run();
    Cleanup();
    // Declared after loop, so the proxy is withdrawn and mutex_ released before the loop is
    // destroyed.
    std::lock_guard<std::mutex> lock(mutex_);
    proxy_.reset();
  }
  if (owned_data) {
    tls_data = nullptr;
  }
}

}  // namespace nbase
