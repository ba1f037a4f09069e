#include <gtest/gtest.h>

#include <QApplication>

// Qt's own libraries keep some start-up allocations until exit. Test discovery
// runs without the suppressions file, so the leak checker gets the same list here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\n"
         "leak:libQt5Core.so\n"
         "leak:libQt5Widgets.so\n"
         "leak:libfontconfig.so\n"
         "leak:libqoffscreen.so\n";
}

// One application object for the whole run: widget, font and style tests need it.
// Discovery also runs without the test environment, so default to offscreen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
