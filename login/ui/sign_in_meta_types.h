#pragma once

// The argument types that the sign-in windows' signals carry from task threads
// to the GUI thread; registering twice is harmless.
void RegisterSignInMetaTypes();
