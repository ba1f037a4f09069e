#include <QApplication>
#include <gtest/gtest.h>

#include "foundation/app_resources.h"
#include "tests/support/install_translation.h"
#include "ui_kit/kit_resources.h"

// Run outside CTest the test environment is missing: the same leak suppressions
// as tests/lsan.supp (allocations Qt keeps until exit), built in.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\n";
}

// One application object for the whole run: widget, font and image tests need it.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  InitAppResources();
  InitUiKitResources();
  InstallTestTranslation();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
