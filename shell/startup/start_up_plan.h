#pragma once

#include <array>

#include "shell/startup/start_up_hook.h"

// The steps of start-up after the application object exists and the program's
// folder is the working folder, in the order they run.
enum class StartUpStep {
  kMetaTypes,
  kAppFolder,
  kGlobalSettings,
  kBrowserDataCache,
  kTranslation,
  kSplash,
  kZegoBridge,
  kApiSettings,
  kAppConfig,
  kUserIdentity,
  kBrowser,
  kTaskThreads,
  kTransfers,
  kServerTime,
  kApiHostCheck,
  kZegoAppInfo,
  kImSdk,
  kAgora,
  kCrashDumps,
  kCallAndLessonManagers,
  kStyleSheets,
  kShadowTemplates,
  kCoursewareStore,
  kLogUpload,
  kImMessageFilter,
  kHandOver,
  kCount
};

// The steps of shut-down after the event loop has ended, in the order they run.
enum class ShutDownStep {
  kApiHostCheck,
  kTaskThreads,
  kHttpClient,
  kTransfers,
  kImSdk,
  kBrowser,
  kZegoBridge,
  kCacheCleaning,
  kCount
};

// The fixed order of start-up and shut-down. Each subsystem fills its own
// steps from its start-up; the plan runs them in order and skips, with a log
// line, every step nobody filled.
class StartUpPlan {
public:
  StartUpPlan();

  static StartUpPlan& GetInstance();

  void Set(StartUpStep step, StartUpHook<>::Function function);
  void Set(ShutDownStep step, StartUpHook<>::Function function);

  void RunStartUp() const;
  void RunShutDown() const;

private:
  std::array<StartUpHook<>, static_cast<size_t>(StartUpStep::kCount)> start_up_;
  std::array<StartUpHook<>, static_cast<size_t>(ShutDownStep::kCount)> shut_down_;
};
