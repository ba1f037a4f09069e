/*
 * Runs the Base64 encoder and decoder over fixed vectors, malformed texts and generated binary
 * strings. Both calls return whether they succeeded and write through a string pointer, so the
 * tests check the return value first and the string after it. A refused text must leave that
 * string as it was.
 */
#include "platform/nbase/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
  std::string plain;
  std::string encoded;
};

// RFC 4648, section 10, plus bytes that need all eight bits.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
    {"\xe4\xb8\xad\xe6\x96\x87", "5Lit5paH"},
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  for (const Vector& vector : kVectors) {
    std::string encoded;
    ASSERT_TRUE(nbase::Base64Encode(vector.plain, &encoded));
    EXPECT_EQ(encoded, vector.encoded);
    // The leftover text shows that decoding replaces the output. With the empty vector, a decoder
    // that returned early would leave it in place.
    std::string decoded = "stale";
    ASSERT_TRUE(nbase::Base64Decode(vector.encoded, &decoded)) << vector.encoded;
    EXPECT_EQ(decoded, vector.plain);
  }
}

TEST(Base64Test, RefusesMalformedTextAndKeepsTheOutput) {
  const char* const kBad[] = {
      "Zg",        // length not a multiple of four
      "Zg=",       //
      "Zm9v\n",    // line break
      "Zm 9",      // blank
      "Zm9-",      // URL alphabet
      "Z===",      // too much padding
      "====",      //
      "Zg==Zm9v",  // padding inside
      "Z=g=",      //
      "Zh==",      // unused bits not zero
      "Zm9=",      //
      "Zm9v\x80\x80\x80\x80",
  };
  for (const char* bad : kBad) {
    std::string output = "kept";
    EXPECT_FALSE(nbase::Base64Decode(bad, &output)) << bad;
    EXPECT_EQ(output, "kept");
  }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) {
    all += static_cast<char>(i);
  }
  // 37 leaves a remainder of 1 when divided by 3, so lengths 0, 37 and 74 end in a full group, one
  // spare byte and two spare bytes, and the padding forms keep alternating from there.
  for (size_t length = 0; length <= all.size(); length += 37) {
    std::string encoded;
    std::string decoded;
    ASSERT_TRUE(nbase::Base64Encode(all.substr(0, length), &encoded));
    ASSERT_TRUE(nbase::Base64Decode(encoded, &decoded));
    EXPECT_EQ(decoded, all.substr(0, length));
  }
}

}  // namespace
