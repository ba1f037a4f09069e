#pragma once

#include <functional>

// The two ways out of the start-up windows of this library: on to the login
// window (the shell's login hook, which sign-in fills), or quitting. Tests
// replace both.
void SetLoginFormOpener(std::function<void()> opener);
void OpenMainLoginForm();

void SetApplicationQuit(std::function<void()> quit);
// QCoreApplication::quit unless replaced.
void QuitApplication();
