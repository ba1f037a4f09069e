#pragma once

#include "call/call_hooks.h"

class StartUpPlan;

// The program's call hooks: what the controller reaches outside the call code.
// Subsystems built later (the lesson, the chat) replace their members when
// they start.
CallHooks& GetCallHooks();

// Fills the hooks with the program's services and windows and builds the call
// controller, so that incoming calls are handled from then on. Once, at
// start-up, on the GUI thread, after the task threads run.
void StartCalls();

// From the plan's call step on, a student's call rings.
void FillCallSteps(StartUpPlan& plan);
