/*
 * Checks how a restart's arguments are built: the program name goes, a --config option goes in
 * either spelling along with its value, the rest keep their order, and one --config with the
 * absolute path ends the list.
 */
#include "shell/startup/session_restart.h"

#include <gtest/gtest.h>

TEST(SessionRestartArgumentsTest, TheConfigurationIsNamedByItsAbsolutePathOnce) {
  const QString absolute = "/home/t/build/devservice/client_config.json";
  const struct {
    const char* name;
    QStringList arguments;
    QStringList expected;
  } cases[] = {
      {"relative option", {"vexa-tea", "--config", "build/x.json"}, {"--config", absolute}},
      {"option with equals", {"vexa-tea", "--config=x.json", "-v"}, {"-v", "--config", absolute}},
      {"no option", {"vexa-tea"}, {"--config", absolute}},
      {"other arguments kept in order",
       {"vexa-tea", "a", "--config", "x.json", "b"},
       {"a", "b", "--config", absolute}},
      {"option without value", {"vexa-tea", "--config"}, {"--config", absolute}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SessionRestartArguments(c.arguments, absolute), c.expected) << c.name;
  }
}
