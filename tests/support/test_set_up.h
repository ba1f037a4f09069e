#pragma once

// Set-up of one test executable, run by the shared test main. Register it from a
// source file of the executable:
//   const bool kRegistered = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { ... });
enum class TestSetUpPhase {
  kBeforeApplication,  // before the application object exists (process-wide switches)
  kBeforeTests,        // with the application object and GoogleTest ready
};

using TestSetUpFunction = void (*)();

// Always true, so that a registration can initialise a constant at namespace scope.
bool RegisterTestSetUp(TestSetUpPhase phase, TestSetUpFunction set_up);
// Runs the set-ups of the phase in the order they were registered.
void RunTestSetUps(TestSetUpPhase phase);
