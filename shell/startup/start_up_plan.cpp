/*
 * Holds one named hook per step and runs them from first to last. Set finds a hook by using the
 * enumerator as an array index, so the enums in the header fix both the slot and the running
 * order, whatever order the steps are filled in.
 */
#include "shell/startup/start_up_plan.h"

namespace {

template <typename Hooks>
void RunInOrder(const Hooks& hooks) {
  for (const auto& hook : hooks) {
    // The result is ignored, so a step that was skipped doesn't hold up the ones after it.
    hook.Run();
  }
}

}  // namespace

// The names must stand in the order of the enums: kSplash has the value 5, so "splash window" is
// the sixth entry. A hook has no default constructor, so a missing name doesn't compile, but two
// swapped names do and would mislabel the log.
StartUpPlan::StartUpPlan()
    : start_up_{{StartUpHook<>("metatypes"),
                 StartUpHook<>("application folder"),
                 StartUpHook<>("global settings"),
                 StartUpHook<>("browser data cache"),
                 StartUpHook<>("translation"),
                 StartUpHook<>("splash window"),
                 StartUpHook<>("ZEGO bridge"),
                 StartUpHook<>("API settings"),
                 StartUpHook<>("hosts and keys"),
                 StartUpHook<>("provisional user"),
                 StartUpHook<>("embedded browser"),
                 StartUpHook<>("task threads"),
                 StartUpHook<>("downloads and uploads"),
                 StartUpHook<>("server time"),
                 StartUpHook<>("API host check"),
                 StartUpHook<>("ZEGO application"),
                 StartUpHook<>("IM SDK"),
                 StartUpHook<>("Agora"),
                 StartUpHook<>("crash dumps"),
                 StartUpHook<>("call and lesson managers"),
                 StartUpHook<>("style sheets"),
                 StartUpHook<>("shadow templates"),
                 StartUpHook<>("courseware store"),
                 StartUpHook<>("log upload"),
                 StartUpHook<>("IM message filter"),
                 StartUpHook<>("hand-over")}},
      shut_down_{{StartUpHook<>("stop API host check"), StartUpHook<>("stop task threads"),
                  StartUpHook<>("stop HTTP client"), StartUpHook<>("stop downloads and uploads"),
                  StartUpHook<>("clean up IM SDK"), StartUpHook<>("shut down embedded browser"),
                  StartUpHook<>("unload ZEGO bridge"), StartUpHook<>("clean cache folders")}} {}

StartUpPlan& StartUpPlan::GetInstance() {
  static StartUpPlan plan;
  return plan;
}

// Setting a step again replaces its function. kCount is only the array's size and must not be
// passed.
void StartUpPlan::Set(StartUpStep step, StartUpHook<>::Function function) {
  start_up_[static_cast<size_t>(step)].Set(std::move(function));
}

void StartUpPlan::Set(ShutDownStep step, StartUpHook<>::Function function) {
  shut_down_[static_cast<size_t>(step)].Set(std::move(function));
}

void StartUpPlan::RunStartUp() const { RunInOrder(start_up_); }

void StartUpPlan::RunShutDown() const { RunInOrder(shut_down_); }
