#pragma once

#include <string>

class StartUpPlan;

// What diagnostics serves start-up: log collection and the log process (with
// the program's configuration file), the update check and the update window
// at the splash's end, the crash report after a crash restart; for the main
// window, the log report after sign-in and the feedback window.
void FillDiagnosticsSteps(StartUpPlan& plan, const std::u16string& config_file);
