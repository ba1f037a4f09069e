#pragma once

// A window shown without a title of its own would show the program's file name
// in the task bar and the window list; it takes the product name instead, as the
// message boxes do. From now on for every window; call once, on the GUI thread.
void InstallWindowTitleFallback();
