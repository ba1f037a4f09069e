#pragma once

#include <QSize>

// The primary screen's size, from any thread: a task thread asks the GUI
// thread and gives up after a second (an empty size), so that a thread being
// stopped at exit never hangs here. Empty without an application object.
QSize PrimaryScreenSize();
