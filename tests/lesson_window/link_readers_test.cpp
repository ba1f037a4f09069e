/*
 * Checks the text formats the lesson exchanges: link messages with a code and a time, phone
 * messages carrying picture addresses, and the page names built for error-book pictures. Each
 * reader gets plain strings and is judged by its return value and output argument, so no window or
 * network is involved. Most cases probe refusals, because malformed or foreign input must yield 0
 * or false rather than a partial result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/window/error_book_pages.h"
#include "lesson/window/link_message.h"
#include "lesson/window/phone_picture_message.h"

namespace {

TEST(LinkMessageTest, WritesTheStyledObjectWithTheTimeAsDigits) {
  EXPECT_EQ(LinkMessage::Write(3, 1700000000),
            "{\n   \"code\" : 3,\n   \"msg\" : \"1700000000\"\n}\n");
  // A negative time must not disturb the code, which is read back on its own.
  EXPECT_EQ(LinkMessage::ReadCode(LinkMessage::Write(2, -5)), LinkMessage::kPeerLeft);
}

TEST(LinkMessageTest, ReadsOnlyCodesTwoAndThree) {
  // The code must be a whole JSON number inside an object. 4294967299 is 2^32 + 3, which would
  // pass as 3 if it were cut to 32 bits before the check.
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {R"({"code":3,"msg":"0"})", 3},
      {R"({"code":2})", 2},
      {R"({"code":1,"msg":"0"})", 0},
      {R"({"code":4})", 0},
      {R"({"code":"3"})", 0},
      {R"({"code":3.5})", 0},
      {R"({"code":4294967299})", 0},
      {R"({"msg":"3"})", 0},
      {R"([3])", 0},
      {"3", 0},
      {"", 0},
      {"not json", 0},
      {R"({"code":3)", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinkMessage::ReadCode(c.text), c.code) << c.text;
  }
}

// The lesson's pictures come from one host in these cases.
bool FromStore(const QUrl& url) { return url.host() == "store.example"; }

// The arguments are pasted in as raw JSON, so the caller chooses the type: "\"77\"" makes a string
// and "77" a number.
std::string PhoneMessage(const std::string& im_id, const std::string& list,
                         const std::string& type = "\"1\"") {
  return "{\"type\":" + type + ",\"imId\":" + im_id + ",\"urlList\":" + list + "}";
}

TEST(PhonePictureMessageTest, KeepsHttpsAddressesOfAllowedHostsForTheLessonsCall) {
  std::vector<std::string> addresses;
  // Unsuitable entries are dropped one by one without failing the message: plain http, another
  // host, a file address and the number 5 go, and the other two keep their order.
  ASSERT_TRUE(PhonePictureMessage::Read(
      PhoneMessage("\"77\"",
                   R"(["https://store.example/a.jpg", "http://store.example/b.jpg",
                       "https://other.example/c.jpg", "file:///etc/passwd", 5,
                       "https://store.example/d.jpg"])"),
      77, &FromStore, &addresses));
  EXPECT_EQ(addresses, (std::vector<std::string>{"https://store.example/a.jpg",
                                                 "https://store.example/d.jpg"}));
}

TEST(PhonePictureMessageTest, RefusesMessagesNotForThisLesson) {
  const std::string one = R"(["https://store.example/a.jpg"])";
  // The first six each spoil one thing: another id, the id as a number, another type, the type as
  // a number, a string in place of the list, and no type. The rest are not JSON objects at all.
  const std::string cases[] = {
      PhoneMessage("\"78\"", one),
      PhoneMessage("77", one),
      PhoneMessage("\"77\"", one, "\"2\""),
      PhoneMessage("\"77\"", one, "1"),
      PhoneMessage("\"77\"", "\"https://store.example/a.jpg\""),
      R"({"imId":"77","urlList":["https://store.example/a.jpg"]})",
      "[1]",
      "",
      "{",
  };
  for (const std::string& text : cases) {
    // Starts filled, so the test shows that a refusal also clears what the caller passed in.
    std::vector<std::string> addresses{"left over"};
    EXPECT_FALSE(PhonePictureMessage::Read(text, 77, &FromStore, &addresses)) << text;
    EXPECT_TRUE(addresses.empty()) << text;
  }
}

TEST(PhonePictureMessageTest, RefusesMoreAddressesThanPages) {
  // Builds a JSON array of distinct allowed addresses, so only their count can cause a refusal.
  const auto list = [](size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) {
      text += std::string(i ? "," : "") + "\"https://store.example/" + std::to_string(i) + ".jpg\"";
    }
    return text + "]";
  };
  std::vector<std::string> addresses;
  // 200 is the last accepted count, and 201 refuses the whole message instead of trimming it.
  EXPECT_TRUE(
      PhonePictureMessage::Read(PhoneMessage("\"9\"", list(200)), 9, &FromStore, &addresses));
  EXPECT_EQ(addresses.size(), 200u);
  EXPECT_FALSE(
      PhonePictureMessage::Read(PhoneMessage("\"9\"", list(201)), 9, &FromStore, &addresses));
  EXPECT_FALSE(
      PhonePictureMessage::Read(PhoneMessage("\"9\"", list(1000)), 9, &FromStore, &addresses));
  EXPECT_TRUE(addresses.empty());
}

TEST(PhonePictureMessageTest, AllowsNothingWithoutASourceCheck) {
  std::vector<std::string> addresses;
  // A null check is not an error: the message reads successfully, but no address is let through.
  EXPECT_TRUE(PhonePictureMessage::Read(PhoneMessage("\"1\"", R"(["https://store.example/a"])"), 1,
                                        nullptr, &addresses));
  EXPECT_TRUE(addresses.empty());
}

TEST(ErrorBookPagesTest, NumbersEachPictureFromTheStartPage) {
  ErrorBookPages pages;
  ASSERT_TRUE(ErrorBookPages::Build({"https://a/1.png", "https://a/2.png"}, 3, &pages));
  EXPECT_EQ(pages.names, (std::vector<std::string>{"https://a/1.png?PC_rtst_pic_page3_leaf3",
                                                   "https://a/2.png?PC_rtst_pic_page4_leaf4"}));
  // The count covers the pages before the start too: start 3 plus 2 pictures gives 5.
  EXPECT_EQ(pages.pageCount, 5);
}

TEST(ErrorBookPagesTest, RefusesPageNumbersOutOfBounds) {
  ErrorBookPages pages;
  // The highest page allowed is 200: two pictures from 199 take pages 199 and 200, while from 200
  // the second would need 201.
  EXPECT_TRUE(ErrorBookPages::Build({"a", "b"}, 199, &pages));
  EXPECT_EQ(pages.pageCount, 201);
  EXPECT_FALSE(ErrorBookPages::Build({"a", "b"}, 200, &pages));
  EXPECT_FALSE(ErrorBookPages::Build({"a"}, -1, &pages));
  // This is the largest int, so adding the picture count to it would overflow; it must be refused
  // all the same.
  EXPECT_FALSE(ErrorBookPages::Build({"a"}, 2147483647, &pages));
}

}  // namespace
