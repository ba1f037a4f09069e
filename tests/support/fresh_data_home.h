#pragma once

#include "tests/support/scratch_folder.h"

// Included by each source file whose tests need the per-user data folder to be
// fresh: the executable points it into its scratch folder once, before the
// application starts.
inline const bool kFreshDataHomeUsed = UseFreshDataHome();
