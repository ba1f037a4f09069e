#pragma once

#include <functional>

// The two ways out of the start-up windows of this library: on to the login
// window, or quitting. Start-up installs the login opener; tests replace both.
void SetLoginFormOpener(std::function<void()> opener);
void OpenMainLoginForm();

void SetApplicationQuit(std::function<void()> quit);
// QCoreApplication::quit unless replaced.
void QuitApplication();
