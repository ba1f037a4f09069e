#pragma once

#include "shell/main_window/main_window_pages.h"

// The messages page: the message centre, loaded on every switch to the page; a
// session record handed over with the switch is opened and deleted.
MainWindowPage MessagesPageSlot();

// Plugs the IM windows into the main window: the messages page and the left
// bar's unread badge; and gives the lesson window its screen capture. Once, at start-up, on the GUI thread, before the main
// window opens.
void StartImUi();
