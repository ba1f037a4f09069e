/*
 * Runs the tests under a QApplication, which widgets need, and has LeakSanitizer ignore leaks
 * whose stacks pass through the listed libraries.
 */
#include <QApplication>
#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\nleak:libgst\nleak:libsrt\nleak:libglib-2.0.so\nleak:libgobject-2."
         "0.so\n";
}

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
