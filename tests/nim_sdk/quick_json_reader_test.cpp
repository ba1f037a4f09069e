/*
 * Checks QuickJsonReader with jsoncpp's strict mode as the reference. QuickRead reads each text
 * twice, with and without kept keys, and demands the same outcome; the tests then compare the
 * value with the one StrictRead gives. The quick reader may refuse a text that jsoncpp reads, but
 * whatever it takes must come out equal. Fixed lists cover both sides, and a sweep of one-byte
 * edits covers the ground between them.
 */
#include "platform/nim/sdk/quick_json_reader.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The deepest nesting a read may take: sixteen brackets are among the taken texts, seventeen among
// those left.
constexpr int kDepth = 16;

bool StrictRead(const std::string& text, Json::Value* value) {
  // Built once and reused, because the sweep below calls this for a great many texts.
  static const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return reader->parse(text.data(), text.data() + text.size(), value, nullptr);
}

// Keys kept by address: an empty one, one written with escapes, and one that
// differs from a key of the texts only past a NUL.
const JsonKeyNames& Keys() {
  // Never deleted, so the addresses of the keys stay good for any value that refers to them, up to
  // the end of the process.
  static const auto* const keys = [] {
    auto* made = new JsonKeyNames();
    for (const char* key : {"", "a", "k", "v", "msg", "to_accid", "k\xc3\xa9y\n"}) {
      made->Add(key);
    }
    return made;
  }();
  return *keys;
}

// Reads with and without kept keys: both take the same texts, to the same value.
bool QuickRead(const std::string& text, Json::Value* value) {
  // The end comes from the size, so a NUL inside a text is read as a byte of it and does not cut
  // it short.
  const char* end = text.data() + text.size();
  Json::Value keyed;
  const bool took = QuickJsonReader::Read(text.data(), end, kDepth, value);
  EXPECT_EQ(QuickJsonReader::Read(text.data(), end, kDepth, &keyed, &Keys()), took) << text;
  // After a refusal the values are not compared, as nothing is promised about what they hold then.
  if (took) {
    EXPECT_EQ(keyed, *value) << text;
  }
  return took;
}

// Types and values compare with ==; the offsets, which pass a message on as written, too.
void ExpectSameOffsets(const Json::Value& quick, const Json::Value& strict, const std::string& at) {
  EXPECT_EQ(quick.getOffsetStart(), strict.getOffsetStart()) << at;
  EXPECT_EQ(quick.getOffsetLimit(), strict.getOffsetLimit()) << at;
  if (quick.isObject() || quick.isArray()) {
    for (auto it = strict.begin(); it != strict.end(); ++it) {
      const std::string key = quick.isObject() ? it.name() : std::to_string(it.index());
      ExpectSameOffsets(quick.isObject() ? quick[it.name()] : quick[it.index()], *it, at + "/" + key);
    }
  }
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The numbers sit at the edges. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
// detour through floating point would change it. 18446744073709551615 and -9223372036854775808 are
// the last 64-bit values each way; the next ones out are in the list of texts left.
const std::string kTaken[] = {
      R"({"v":1,"type":"msg","feature":0,"msg":{"to_accid":"t_wang","to_type":0,)"
      R"("client_msg_id":"c-1","msg_type":0,"from_id":"s_wu","time":1700000000123,)"
      R"("msg_id_server":9007199254740993,"talk_id":"s_wu","msg_body":"你好 😀"},)"
      R"("session":{},"unread_count":0})",
      " \r\n\t{ \"a\" : [ 1 , -2 , true , false , null , [ ] , { } ] } \n",
      "[]",
      R"({"":"","e":"\"\\\/\b\f\n\r\t","u":"\u00e9\u4F60\ud83d\ude00","nul":"a\u0000b"})",
      R"({"k\u00e9y\n":1,"big":9223372036854775807,"bigger":9223372036854775808,)"
      R"("biggest":18446744073709551615,"least":-9223372036854775808,"zero":-0,"one":0})",
      "{\"raw\":\"\xff\xfe not UTF-8\"}",
      R"({"k\u0000":1,"k":2,"":3})",
      Nested(kDepth),
};

TEST(QuickJsonReaderTest, ReadsWhatJsoncppReadsToTheSameValue) {
  for (const std::string& text : kTaken) {
    Json::Value quick;
    Json::Value strict;
    ASSERT_TRUE(QuickRead(text, &quick)) << text;
    ASSERT_TRUE(StrictRead(text, &strict)) << text;
    EXPECT_EQ(quick, strict) << text;
    ExpectSameOffsets(quick, strict, text);
  }
}

TEST(QuickJsonReaderTest, LeavesToJsoncppWhatItDoesNotTake) {
  // Not all of these are malformed: 1.5 and 1e3 are good JSON that is simply left to the other
  // reader.
  const std::string left[] = {
      "",
      "   ",
      "1",
      "\"text\"",
      "\xef\xbb\xbf{}",
      R"({"a":1.5})",
      R"({"a":1e3})",
      R"({"a":01})",
      R"({"a":-})",
      R"({"a":18446744073709551616})",
      R"({"a":-9223372036854775809})",
      R"({"a":1,"a":2})",
      R"({"a":1,})",
      R"([1,])",
      R"({"a":1} x)",
      R"({"a":1}{})",
      R"({"a" 1})",
      R"({a:1})",
      R"({'a':1})",
      R"({"a":1 /* note */})",
      "{\"a\":\"tab\there\"}",
      R"({"a":"\ud800"})",
      R"({"a":"\udc00"})",
      R"({"a":"\ud800\u0041"})",
      R"({"a":"\x41"})",
      R"({"a":"\u12"})",
      R"({"a":"open)",
      R"({"a":tru})",
      R"({"a":nul})",
      R"({"a":[1,2)",
      R"({"a":{"b":1})",
      Nested(kDepth + 1),
  };
  for (const std::string& text : left) {
    Json::Value quick;
    EXPECT_FALSE(QuickRead(text, &quick)) << text;
  }
}

// Every text one byte away from a taken one: what the quick reader takes of them,
// jsoncpp reads to the same value.
TEST(QuickJsonReaderTest, TextsOneByteAwayReadAsJsoncppReadsThemOrAreLeft) {
  // Mostly bytes that mean something to a parser, plus a control character, a lone UTF-8 lead byte
  // and a NUL. The list is not a string literal, so the loop below inserts exactly these 18
  // characters.
  const char inserted[] = {'"', '\\', ',', ':', '}', ']', '{', '[', '0', '9', '-', '.', 'e',
                           'u', ' ', '\x01', '\xc3', '\0'};
  int taken = 0;
  for (const std::string& text : kTaken) {
    // The position one past the last byte is included for insertions; there is nothing to delete
    // there.
    for (size_t at = 0; at <= text.size(); ++at) {
      std::vector<std::string> variants;
      if (at < text.size()) {
        variants.push_back(std::string(text).erase(at, 1));
      }
      for (char c : inserted) {
        variants.push_back(std::string(text).insert(at, 1, c));
      }
      for (const std::string& variant : variants) {
        Json::Value quick;
        if (!QuickRead(variant, &quick)) {
          continue;
        }
        ++taken;
        Json::Value strict;
        ASSERT_TRUE(StrictRead(variant, &strict)) << variant;
        ASSERT_EQ(quick, strict) << variant;
      }
    }
  }
  // Without this, a reader that refused every variant would pass the test.
  EXPECT_GT(taken, 0);
}

}  // namespace
