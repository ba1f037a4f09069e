#pragma once

#include <gtest/gtest.h>

#include <string>

// The IM managers over the SDK, logged in to the development service's hub as
// the demo teacher.
class ImHubLoginTest : public ::testing::Test {
protected:
  static constexpr char kTeacher[] = "t_wang_demo";

  void SetUp() override;
  void TearDown() override;

  static std::string HubToken(const std::string& account);
};
