#include <QCoreApplication>
#include <gtest/gtest.h>

// Run outside CTest the test environment is missing: the leak suppressions of
// tests/lsan.supp for what Qt keeps until exit, built in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
