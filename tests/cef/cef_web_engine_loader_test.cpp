#include "platform/cef/cef_web_engine_loader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QString>

namespace {

struct UnloadableCase {
  const char* what;
  QString path;
};

// A library that is missing, or is there but is not the engine, gives no engine and
// says why; it is not loaded, so no GL context is made for it.
TEST(CefWebEngineLoaderTest, NoEngineFromALibraryThatIsNotIt) {
  const UnloadableCase cases[] = {
      {"missing", QCoreApplication::applicationDirPath() + "/libno_such_engine.so"},
      {"not a plug-in", QCoreApplication::applicationDirPath() + "/libcef.so"},
      {"not a library", QCoreApplication::applicationFilePath()},
  };
  for (const UnloadableCase& c : cases) {
    CefWebEngineLoader loader(c.path);
    EXPECT_EQ(loader.Engine(), nullptr) << c.what;
    EXPECT_TRUE(loader.Error().contains(c.path)) << c.what << ": " << loader.Error().toStdString();
    EXPECT_EQ(loader.Engine(), nullptr) << c.what << ", asked again";
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr) << c.what;
  }
}

}  // namespace
