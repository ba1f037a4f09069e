#pragma once

// Wires the sign-in into the program: the vendor login clients, the login window
// that start-up hands over to (closing it before a sign-in ends the program) and
// that opens the main window, and the vendor accounts the main window watches
// and logs out at exit. Once, at start-up, on the GUI thread.
void StartSignIn();
