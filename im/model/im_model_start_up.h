#pragma once

// Wires the IM controllers into the program: the main window starts them after
// sign-in with the user cache and the IM audio module, their call requests go
// to the call controller and call records go out as chat messages. Once, at
// start-up, on the GUI thread, after the main window's services are filled.
void StartImModel();
