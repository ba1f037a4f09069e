#include "foundation/app_resources.h"
#include "tests/support/install_translation.h"
#include "tests/support/test_set_up.h"
#include "ui_kit/kit_resources.h"

namespace {

// Widgets under test load their style sheets, images and Chinese texts as in the
// program.
const bool kRegistered = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  InitAppResources();
  InitUiKitResources();
  InstallTestTranslation();
});

}  // namespace
