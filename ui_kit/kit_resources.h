#pragma once

// Registers the UI kit's compiled-in pictures (":/common/images/common/...").
// A static library's resources are registered only through this call, which
// start-up makes before the first window.
void InitUiKitResources();
