#pragma once

#include <string>
#include <vector>

namespace nim_comp {

// Writes the IM wrapper's log lines ("sdk nim load fail {0} {1}", "client
// cleanup") into the common log, secrets in the values masked (the SDK's own
// lines carry addresses and hub answers); IM start-up sets it as the wrapper's log hook.
void OnSdkLog(int level, const std::string& pattern, const std::vector<std::string>& values);

}  // namespace nim_comp
