#include "tests/support/test_set_up.h"

#include <utility>
#include <vector>

namespace {

// A function-local static: registrations run during static initialisation, in
// any order of the executable's source files.
std::vector<std::pair<TestSetUpPhase, TestSetUpFunction>>& SetUps() {
  static std::vector<std::pair<TestSetUpPhase, TestSetUpFunction>> set_ups;
  return set_ups;
}

}  // namespace

bool RegisterTestSetUp(TestSetUpPhase phase, TestSetUpFunction set_up) {
  SetUps().emplace_back(phase, set_up);
  return true;
}

void RunTestSetUps(TestSetUpPhase phase) {
  for (const auto& [registered_phase, set_up] : SetUps()) {
    if (registered_phase == phase) {
      set_up();
    }
  }
}
