/*
 * Checks the lookup of a value in an argument list and the start of a second copy of the running
 * program.
 */
#include "foundation/process_util.h"

#include <gtest/gtest.h>

TEST(FindCommandLineValueTest, ValueAfterTheFirstOccurrence) {
  const QStringList args = {"vexa-tea", "UserId", "42", "token", "t1", "UserId", "43", "auth"};
  EXPECT_EQ(FindCommandLineValue(u"UserId", args), u"42");
  EXPECT_EQ(FindCommandLineValue(u"token", args), u"t1");
  // As the last argument, "auth" has no value after it; names also match case-sensitively.
  EXPECT_EQ(FindCommandLineValue(u"auth", args), u"");
  EXPECT_EQ(FindCommandLineValue(u"RetryTime", args), u"");
  EXPECT_EQ(FindCommandLineValue(u"userid", args), u"");
}

TEST(StartNewInstanceTest, StartsTheRunningExecutable) {
  // The copy only lists no tests and ends at once.
  EXPECT_TRUE(StartNewInstance({"--gtest_list_tests", "--gtest_filter=-*"}));
}
