#pragma once

#include "platform/nim/nim_client.h"

// Starts the IM SDK as IM start-up will: callbacks handed to the UI-helper task
// thread, the SDK's log lines in the common log, the library initialised (an
// empty hub address: the test driver plays the hub) and the SDK callbacks of the
// login, session, team and real-time session managers registered.
bool StartImSdkForTest(const nim::SDKConfig& config);
void StopImSdkForTest();

// The application key the tests log in with.
constexpr char kTestAppKey[] = "test_app_key";
