#pragma once

// Registers the compiled-in resources (the application icon at kAppIconPath).
// A static library's resources are registered only through this call, which
// start-up makes before the first window.
void InitAppResources();
