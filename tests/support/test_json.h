#pragma once

#include <gtest/gtest.h>

#include <string>

#include <json/value.h>

#include "foundation/json_parse.h"

// The value of a test's JSON text; a text that does not parse fails the test.
inline Json::Value TestJson(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseJson(text, &value)) << text;
  return value;
}
