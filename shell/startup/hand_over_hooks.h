#pragma once

#include <QString>
#include <functional>
#include <string>

#include "foundation/records/update_info.h"
#include "shell/startup/start_up_hook.h"

// What the restarted program hands to the crash-report window.
struct CrashReport {
  QString error_code;
  std::u16string user_id;
  std::u16string dump_path;
};

// Where start-up hands over: windows and checks of subsystems above the
// shell, filled from their start-up.
struct HandOverHooks {
  using UpdateCheckDone = std::function<void(bool newer, const UpdateInfo& info)>;

  // Answers once, on any thread; a failed check answers "not newer".
  StartUpHook<UpdateCheckDone> check_update{"update check"};
  StartUpHook<> show_update_window{"update window"};
  StartUpHook<> show_login_window{"login window"};
  // Tells the log process who signed in last, opens the crash-report window
  // and hands the dump to the log process for upload.
  StartUpHook<const CrashReport&> show_crash_report{"crash report"};
};

HandOverHooks& GetHandOverHooks();

// Brings up the login window (its owner finds or creates it).
void ShowMainLoginForm();
