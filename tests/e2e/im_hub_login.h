#pragma once

#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

// The IM managers over the SDK, logged in to the development service's hub as
// the demo teacher.
class ImHubLoginTest : public ::testing::Test {
protected:
  static constexpr char kTeacher[] = "t_wang_demos";

  void SetUp() override;
  void TearDown() override;

  static std::string HubToken(const std::string& account);
  // The IM side as the main window starts it after the teacher's sign-in: the
  // program's controllers over the logged-in SDK.
  static void StartImControllersAsTeacher();
};

// The frames a simulated student received, as the hub keeps them.
std::vector<Json::Value> HubReceivedBy(const std::string& student);
