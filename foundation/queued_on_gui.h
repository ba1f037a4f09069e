#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/weak_callback.h"

// Runs work later on the GUI thread, from any thread.
inline void PostToGui(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Wraps a callback that a task thread calls so that it runs later on the GUI
// thread instead: a widget's weak guard is then checked on the thread that
// deletes the widget, never racing it. Arguments taken by value travel by move,
// so that a reply's records are not copied on the way.
template <typename... Args>
std::function<void(Args...)> QueuedOnGui(std::function<void(Args...)> call) {
  if (!call) {
    return call;
  }
  return [call](Args... args) {
    std::tuple<std::decay_t<Args>...> held(std::forward<Args>(args)...);
    PostToGui([call, held = std::move(held)]() mutable { std::apply(call, std::move(held)); });
  };
}

template <typename Call>
struct GuiCallOf {
  using type = std::function<Call>;
};
template <typename Signature>
struct GuiCallOf<std::function<Signature>> {
  using type = std::function<Signature>;
};

// A callback for an owner that lives and dies on the GUI thread, which any thread
// may call: the call is queued to the GUI thread and runs there only while the
// owner lives. The owner is neither touched nor tested on the calling thread.
// Call is the callback's signature or its std::function type.
template <typename Call = void(), typename F>
typename GuiCallOf<Call>::type WeakOnGui(const nbase::SupportWeakCallback& owner, F&& call) {
  return QueuedOnGui(typename GuiCallOf<Call>::type(owner.ToWeakCallback(std::forward<F>(call))));
}

// Runs the closure on the GUI thread once the delay has passed on the UI-helper
// thread's clock, while the owner lives. False when the helper thread is not running.
inline bool PostDelayedOnGui(const nbase::SupportWeakCallback& owner, std::function<void()> closure,
                             int64_t delay_us) {
  return PostDelayedTask(kThreadUiHelper, WeakOnGui(owner, std::move(closure)), delay_us);
}

// One beat of a repetition on a task thread: there it tests the flag only to go on
// repeating and touches nothing else; the closure runs after a second test on the
// GUI thread, where the flag is cancelled and its owner deleted, so a beat already
// queued when the repetition stops is dropped.
inline nbase::WeakCallback<StdClosure> GuiBeat(const nbase::SupportWeakCallback& flag,
                                               std::function<void()> closure) {
  return flag.ToWeakCallback(StdClosure(WeakOnGui(flag, std::move(closure))));
}

// Runs the closure on the GUI thread every delay on the task thread's clock, for as
// long as the flag lives.
inline bool PostRepeatedOnGui(int thread_number, const nbase::SupportWeakCallback& flag,
                              std::function<void()> closure, int64_t delay_us) {
  return PostRepeatedTask(thread_number, GuiBeat(flag, std::move(closure)), delay_us);
}

// Runs work on the UI-helper thread, where the program waits on the disk, and hands
// its result to reply on the GUI thread while the owner lives. False, with neither
// run, when the helper thread is not running.
template <typename Work, typename Reply>
bool PostDiskWork(const nbase::SupportWeakCallback& owner, Work work, Reply reply) {
  using Result = std::decay_t<std::invoke_result_t<Work&>>;
  std::function<void(Result)> on_gui = WeakOnGui<void(Result)>(owner, std::move(reply));
  return PostTask(kThreadUiHelper, [work = std::move(work), on_gui]() mutable { on_gui(work()); });
}
