/*
 * Checks that secret values in log text are replaced by three asterisks while the names and the
 * surrounding text stay byte for byte. A single table of input and expected output covers queries,
 * form bodies, JSON, JSON escaped within JSON, and header lines.
 */
#include "foundation/secret_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MaskCase {
  const char* what;
  std::string text;
  std::string masked;
};

TEST(MaskSecrets, EveryFormALogLineCarries) {
  // Where a value ends depends on its surroundings: at & or a blank in a query, at the line end in
  // a header, at the closing quote inside a JSON string. An escaped quote does not end it, so t\"x
  // is masked whole. Names match in any case and percent-encoded, yet are written back as they
  // came. A bare JSON number, true or null becomes *** without quotes, so the result no longer
  // parses as JSON. An empty value is masked too, which hides that it was empty.
  const MaskCase cases[] = {
      {"query pair", "https://h/x?user=u&password=p1&ts=1", "https://h/x?user=u&password=***&ts=1"},
      {"query value ends at a blank", "call https://h/x?token=abc result 5",
       "call https://h/x?token=*** result 5"},
      {"percent-encoded name", "https://h/x?%74oken=abc&a=1", "https://h/x?%74oken=***&a=1"},
      {"percent-encoded underscore", "access%5Ftoken=abc&a=1", "access%5Ftoken=***&a=1"},
      {"percent-encoded in upper case", "ACCESS%5ftoken=abc", "ACCESS%5ftoken=***"},
      {"form body", "name=n&pass%77ord=p%26q&remember=1", "name=n&pass%77ord=***&remember=1"},
      {"JSON string", R"({"token":"t\"x","name":"n"})", R"({"token":"***","name":"n"})"},
      {"JSON with blanks around the colon", "{\n   \"token\" : \"x\",\n   \"user_id\" : 5\n}\n",
       "{\n   \"token\" : \"***\",\n   \"user_id\" : 5\n}\n"},
      {"JSON number", R"({"token": 123,"a":1})", R"({"token": ***,"a":1})"},
      {"JSON true", R"({"auth":true})", R"({"auth":***})"},
      {"JSON null", R"({"secret_key" : null, "a":1})", R"({"secret_key" : ***, "a":1})"},
      {"JSON object value keeps its own masking", R"({"auth":{"name":"n","pwd":"p"}})",
       R"({"auth":{"name":"n","pwd":"***"}})"},
      {"JSON escaped inside a JSON string",
       R"({"command":8,"ext":"{\n   \"auth\" : \"a\",\n   \"token\" : \"t\\\"x\",\n   \"user_id\" : 7\n}\n"})",
       R"({"command":8,"ext":"{\n   \"auth\" : \"***\",\n   \"token\" : \"***\",\n   \"user_id\" : 7\n}\n"})"},
      {"escaped JSON number", R"("{\"token\":42,\"a\":1}")", R"("{\"token\":***,\"a\":1}")"},
      {"header line", "token: abc\r\nAccept: */*", "token: ***\r\nAccept: */*"},
      {"header value with a blank", "Authorization: Bearer abc def\nnext",
       "Authorization: ***\nnext"},
      {"key in a message text stays in its string",
       R"({"msg":"token: expired, sign in","code":401,"data":{"name":"n"}})",
       R"({"msg":"token: ***","code":401,"data":{"name":"n"}})"},
      {"pair in a message text stays in its string", R"({"msg":"see ?token=abc","code":1})",
       R"({"msg":"see ?token=***","code":1})"},
      {"word without a separator", R"({"msg":"the token is old","code":1})",
       R"({"msg":"the token is old","code":1})"},
      {"harmless names", "https://h/api/v3/common/ts?sign=s&ts=1 at 12:30",
       "https://h/api/v3/common/ts?sign=s&ts=1 at 12:30"},
      {"name at the end", "password=", "password=***"},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.what;
  }
}

}  // namespace
