/*
 * Runs ParseJson on generated and hand-written texts, in lenient and strict mode, and checks only
 * whether it accepts them. One test moves the nesting depth around kMaxJsonDepth, the other
 * separates the two modes.
 */
#include "foundation/json_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The depth counts the containers around the innermost 1: Nested(2, "[", "]") gives "[[1]]".
std::string Nested(int depth, const std::string& open, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += open;
  }
  text += "1";
  for (int i = 0; i < depth; ++i) {
    text += close;
  }
  return text;
}

struct DepthCase {
  const char* what;
  std::string text;
  bool parses;
};

// Nesting is bounded by the helper itself, never by the stack or an escaping throw.
TEST(ParseJson, NestingIsBoundedAndNeverThrows) {
  const DepthCase cases[] = {
      {"arrays at the limit", Nested(kMaxJsonDepth - 1, "[", "]"), true},
      {"objects at the limit", Nested(kMaxJsonDepth - 1, "{\"a\":", "}"), true},
      {"arrays past the limit", Nested(kMaxJsonDepth + 1, "[", "]"), false},
      {"objects past the limit", Nested(kMaxJsonDepth + 1, "{\"a\":", "}"), false},
      {"far past the library's own limit", Nested(5000, "[", "]"), false},
      {"unclosed run of brackets", std::string(200000, '['), false},
      {"deep inside a reply", "{\"code\":0,\"data\":" + Nested(3000, "[", "]") + "}", false},
  };
  for (const DepthCase& c : cases) {
    // The depth limit holds in both modes, so each text has the same expected result twice.
    for (bool strict : {false, true}) {
      Json::Value root(Json::objectValue);
      EXPECT_EQ(ParseJson(c.text, &root, strict), c.parses) << c.what << " strict " << strict;
    }
  }
}

TEST(ParseJson, StrictRefusesTrailingTextAndDuplicateNames) {
  // Strict mode still accepts a comment; in these cases it differs from lenient mode only for
  // trailing text and a repeated name. Unfinished text fails in both.
  const struct {
    const char* text;
    bool lenient;
    bool strict;
  } cases[] = {
      {R"({"a":1})", true, true},        {R"({"a":1} trailing)", true, false},
      {R"({"a":1,"a":2})", true, false}, {"// note\n{\"a\":1}", true, true},
      {"{\"a\":", false, false},
  };
  for (const auto& c : cases) {
    Json::Value root;
    // Without the third argument the parse is lenient.
    EXPECT_EQ(ParseJson(c.text, &root), c.lenient) << c.text;
    EXPECT_EQ(ParseJson(c.text, &root, true), c.strict) << c.text;
  }
}

}  // namespace
