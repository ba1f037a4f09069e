#pragma once

#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"

// The development service for the diagnostics tests, with the client's API,
// upload and report settings pointed at it as start-up would point them and
// the demo teacher signed in.
class DiagnosticsServiceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static std::string Origin();
  static DevServiceControl& Control() { return *control_; }
  // The client-log reports the service received whose key holds value.
  static std::vector<Json::Value> ReportsWhere(const std::string& key, const std::string& value);
  // A client configuration file in folder naming the service's hosts and CA.
  static std::string WriteClientConfig(const std::string& folder);

private:
  static std::unique_ptr<DevServiceProcess> service_;
  static std::unique_ptr<DevServiceControl> control_;
  static std::unique_ptr<BaseThreadManager> threads_;
};
