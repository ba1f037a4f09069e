#pragma once

#include "foundation/app_config_file.h"

class StartUpPlan;

// The IM SDK meets other parties through the hub the configuration names; the
// administrator's messages go to the windows that asked for them, not the chats.
void FillImSteps(StartUpPlan& plan, const AppConfigFile::Values& values);

// Wires the IM controllers into the program: the main window starts them after
// sign-in with the user cache and the IM audio module, their call requests go
// to the call controller and call records go out as chat messages. Once, at
// start-up, on the GUI thread, after the main window's services are filled.
void StartImModel();
