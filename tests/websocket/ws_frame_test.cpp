/*
 * Checks how WebSocket frames are built and read, entirely in memory. Frame builds one with
 * AppendFrame, Join puts several in a row, and ReadAll feeds the bytes to a FrameReader and
 * gathers its events. The reader keeps its fragment and text state between calls, so one message
 * may be spread over several ReadAll calls. A failure or a close frame finishes a reader for good,
 * which is why the tests of refused input make a new one for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ws_socket/ws_frame.h"

using namespace easywsclient;

namespace {

// A null mask gives the unmasked form that a server sends; a key gives the client's form.
std::vector<uint8_t> Frame(uint8_t opcode, const std::string& payload, const MaskKey* mask,
                           bool final = true) {
  std::vector<uint8_t> out;
  AppendFrame(&out, opcode, reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), mask);
  if (!final) {
    // AppendFrame sets the final bit, so a fragment is made by clearing it afterwards: a text
    // frame's 0x81 becomes 0x01.
    out[0] &= 0x7F;
  }
  return out;
}

// Calls Next until it asks for more bytes, moving on by what each call used. The kNeedMore event
// itself is not returned. The loop ends only because a finished reader also answers kNeedMore; one
// that repeated its failure would keep it running forever.
std::vector<FrameEvent> ReadAll(FrameReader* reader, const std::vector<uint8_t>& bytes,
                                size_t* consumed = nullptr) {
  std::vector<FrameEvent> events;
  size_t offset = 0;
  for (;;) {
    size_t used = 0;
    FrameEvent event = reader->Next(bytes.data() + offset, bytes.size() - offset, &used);
    offset += used;
    if (event.type == FrameEvent::kNeedMore) {
      break;
    }
    events.push_back(event);
  }
  // The total stops short of the input size when an incomplete frame is left at the end.
  if (consumed != nullptr) {
    *consumed = offset;
  }
  return events;
}

// headerSize counts the header without a mask key. lengthCode is the low seven bits of the second
// byte: up to 125 it is the length itself, 126 announces two length bytes and 127 announces eight.
struct LengthCase {
  size_t length;
  size_t headerSize;
  uint8_t lengthCode;
};

class FrameLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameLengthTest, HeaderSizeAndLengthBytes) {
  const LengthCase c = GetParam();
  const std::string payload(c.length, 'x');
  const MaskKey mask = {1, 2, 3, 4};
  std::vector<uint8_t> plain = Frame(kOpText, payload, nullptr);
  std::vector<uint8_t> masked = Frame(kOpText, payload, &mask);
  ASSERT_EQ(plain.size(), c.headerSize + c.length);
  // The mask key adds four bytes between the length and the payload.
  ASSERT_EQ(masked.size(), c.headerSize + 4 + c.length);
  EXPECT_EQ(plain[0], 0x81);
  EXPECT_EQ(plain[1], c.lengthCode);
  EXPECT_EQ(masked[1], 0x80 | c.lengthCode);
  // Rebuilds the length from the big-endian bytes after the code. With a two-byte header the loop
  // does not run and the code is the length. For 65535 the first byte replaces the code 126 with
  // 0xFF, and the second makes (0xFF << 8) | 0xFF, which is 65535.
  uint64_t announced = c.lengthCode;
  for (size_t i = 2; i < c.headerSize; ++i) {
    announced = i == 2 ? plain[i] : (announced << 8) | plain[i];
  }
  EXPECT_EQ(announced, c.length);

  FrameHeader header;
  ASSERT_TRUE(ParseFrameHeader(masked.data(), masked.size(), &header));
  EXPECT_EQ(header.payloadLength, c.length);
  EXPECT_EQ(header.headerSize, c.headerSize + 4);
  // One byte less than the header must not parse. The size passed is still the one from the
  // successful parse above.
  EXPECT_FALSE(ParseFrameHeader(masked.data(), header.headerSize - 1, &header));
}

// Takes both sides of each change of form, 125 and 126 as well as 65535 and 65536, and the empty
// payload.
INSTANTIATE_TEST_SUITE_P(Boundaries, FrameLengthTest,
                         ::testing::Values(LengthCase{0, 2, 0}, LengthCase{125, 2, 125},
                                           LengthCase{126, 4, 126}, LengthCase{65535, 4, 126},
                                           LengthCase{65536, 10, 127}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                           // The length becomes part of the test name, and names must be unique,
                           // so no length may be listed twice.
                           return "Length" + std::to_string(info.param.length);
                         });

TEST(FrameTest, MaskingXorsEachByteWithKeyIndexModuloFour) {
  const MaskKey mask = {0x37, 0xfa, 0x21, 0x3d};
  // The first byte is 'H' 0x48 ^ 0x37 = 0x7f. The fifth starts the key again: 'o' 0x6f ^ 0x37 =
  // 0x58.
  std::vector<uint8_t> frame = Frame(kOpText, "Hello", &mask);
  // RFC 6455 section 5.7, a masked "Hello".
  const std::vector<uint8_t> expected = {0x81, 0x85, 0x37, 0xfa, 0x21, 0x3d,
                                         0x7f, 0x9f, 0x4d, 0x51, 0x58};
  EXPECT_EQ(frame, expected);

  FrameHeader header;
  ASSERT_TRUE(ParseFrameHeader(frame.data(), frame.size(), &header));
  EXPECT_TRUE(header.masked);
  EXPECT_EQ(header.mask, mask);
  EXPECT_EQ(header.payloadLength, 5u);
}

TEST(FrameTest, FragmentsMakeOneMessageAfterTheFinalFrame) {
  std::vector<uint8_t> bytes = Frame(kOpText, "Hel", nullptr, false);
  std::vector<uint8_t> ping = Frame(kOpPing, "p", nullptr);  // control frames may interleave
  std::vector<uint8_t> middle = Frame(kOpContinuation, "lo, ", nullptr, false);
  // Left out of bytes and read in a second call, so the reader has to carry "Hello, " over from
  // the first.
  std::vector<uint8_t> last = Frame(kOpContinuation, "world", nullptr);
  bytes.insert(bytes.end(), ping.begin(), ping.end());
  bytes.insert(bytes.end(), middle.begin(), middle.end());

  FrameReader reader(1024, 1024, true);
  size_t consumed = 0;
  std::vector<FrameEvent> events = ReadAll(&reader, bytes, &consumed);
  EXPECT_EQ(consumed, bytes.size());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, FrameEvent::kFragment);
  // The ping comes out at its place in the stream, between the fragments, and its payload must not
  // end up in the message.
  EXPECT_EQ(events[1].type, FrameEvent::kPing);
  EXPECT_EQ(events[1].payload, "p");
  EXPECT_EQ(events[2].type, FrameEvent::kFragment);

  events = ReadAll(&reader, last);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, FrameEvent::kMessage);
  EXPECT_EQ(events[0].payload, "Hello, world");
}

TEST(FrameTest, IncompleteFrameWaitsForMoreBytes) {
  // 300 bytes need a four-byte header, so the frame has 304 bytes.
  std::vector<uint8_t> frame = Frame(kOpText, std::string(300, 'a'), nullptr);
  FrameReader reader(1024, 1024, true);
  // The cuts fall before the frame, inside its first two bytes, inside the extended length, and
  // one byte before the end. Each round starts again at the frame's first byte, so an incomplete
  // frame must leave nothing behind in the reader: the caller keeps those bytes and passes them
  // again.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, frame.size() - 1}) {
    std::vector<uint8_t> part(frame.begin(), frame.begin() + static_cast<long>(cut));
    EXPECT_TRUE(ReadAll(&reader, part).empty()) << cut;
  }
  EXPECT_EQ(ReadAll(&reader, frame).size(), 1u);
}

TEST(FrameTest, OverCapFrameFailsWith1009FromItsHeaderAlone) {
  // Only the header of a frame announcing 2^62 bytes: refused without its payload.
  const std::vector<uint8_t> header = {0x81, 127, 0x40, 0, 0, 0, 0, 0, 0, 0};
  FrameReader reader(1000, 1000, true);
  // Starts at a value other than 0, so that the check below proves that Next writes it.
  size_t used = 7;
  FrameEvent event = reader.Next(header.data(), header.size(), &used);
  EXPECT_EQ(event.type, FrameEvent::kFailure);
  EXPECT_EQ(event.closeCode, kCloseMessageTooBig);
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(reader.finished());

  // A valid frame after the failure must yield no event at all.
  std::vector<uint8_t> next = Frame(kOpText, "after", nullptr);
  EXPECT_TRUE(ReadAll(&reader, next).empty());
}

TEST(FrameTest, CapBoundaryAndFragmentedMessageOverCap) {
  // The first cap is for one frame, the second for a whole message. A frame of exactly 10 bytes
  // passes; fragments of 10 and 6 bytes are each within the frame cap, but together make 16, one
  // more than the message cap of 15.
  FrameReader reader(10, 15, true);
  EXPECT_EQ(ReadAll(&reader, Frame(kOpText, std::string(10, 'a'), nullptr))[0].type,
            FrameEvent::kMessage);
  std::vector<uint8_t> bytes = Frame(kOpText, std::string(10, 'a'), nullptr, false);
  std::vector<uint8_t> rest = Frame(kOpContinuation, std::string(6, 'b'), nullptr);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  std::vector<FrameEvent> events = ReadAll(&reader, bytes);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, FrameEvent::kFailure);
  EXPECT_EQ(events[1].closeCode, kCloseMessageTooBig);
}

// Frames one after another, as a server sends them.
std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& frame : frames) {
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

std::vector<uint8_t> CloseWith(uint16_t code, const std::string& reason = std::string()) {
  // The code goes first, high byte first: 1000 is 0x03E8 and becomes the bytes 03 E8. The reason
  // follows as text.
  std::string payload = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return Frame(kOpClose, payload + reason, nullptr);
}

// Input that must end in a failure with the given close code. Whole messages may come before the
// fault, and delivered says how many.
struct RefusedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool binaryAsText;
  uint16_t code;
  size_t delivered = 0;  // whole messages before the fault
};

TEST(FrameTest, FramesThatCloseTheConnection) {
  const MaskKey mask = {1, 2, 3, 4};
  // In the first byte of the raw cases 0x80 is the final bit, 0x40 a reserved bit and the low four
  // bits the opcode: 0xC1 is a final text frame with a reserved bit set, and 0x09 a ping without
  // the final bit. The long ping is only a header announcing 126 bytes, so it must be refused
  // before a payload arrives.
  const std::vector<RefusedCase> cases = {
      {"binary without binary-as-text", {0x82, 1, 'b'}, false, kCloseUnsupportedData},
      {"reserved bit", {0xC1, 1, 'a'}, true, kCloseProtocolError},
      {"unknown opcode", {0x83, 0}, true, kCloseProtocolError},
      {"fragmented ping", {0x09, 0}, true, kCloseProtocolError},
      {"ping over 125 bytes", {0x89, 126, 0, 126}, true, kCloseProtocolError},
      {"masked text from the server", Frame(kOpText, "hi", &mask), true, kCloseProtocolError},
      {"masked close from the server", Frame(kOpClose, "", &mask), true, kCloseProtocolError},
      {"continuation with no start", Frame(kOpContinuation, "x", nullptr), true,
       kCloseProtocolError},
      {"text inside a fragmented message",
       Join({Frame(kOpText, "a", nullptr, false), Frame(kOpText, "b", nullptr)}), true,
       kCloseProtocolError},
      {"binary inside a fragmented message",
       Join({Frame(kOpText, "a", nullptr, false), Frame(kOpBinary, "b", nullptr)}), true,
       kCloseProtocolError},
      {"continuation after a whole message",
       Join({Frame(kOpText, "a", nullptr), Frame(kOpContinuation, "b", nullptr)}), true,
       kCloseProtocolError, 1},
      {"text not UTF-8", Frame(kOpText, "\xC3\x28", nullptr), true, kCloseInvalidData},
      {"overlong slash", Frame(kOpText, "\xC0\xAF", nullptr), true, kCloseInvalidData},
      {"surrogate", Frame(kOpText, "\xED\xA0\x80", nullptr), true, kCloseInvalidData},
      {"past U+10FFFF", Frame(kOpText, "\xF4\x90\x80\x80", nullptr), true, kCloseInvalidData},
      {"text ends inside a code point", Frame(kOpText, "a\xE2\x82", nullptr), true,
       kCloseInvalidData},
      {"fragments end inside a code point",
       Join({Frame(kOpText, "\xE2", nullptr, false), Frame(kOpContinuation, "\x82", nullptr)}),
       true, kCloseInvalidData},
      {"bad byte in a later fragment",
       Join({Frame(kOpText, "ok", nullptr, false), Frame(kOpContinuation, "\xFF", nullptr)}), true,
       kCloseInvalidData},
      {"close with one byte", {0x88, 1, 0x03}, true, kCloseProtocolError},
      {"close reason not UTF-8", CloseWith(1000, "\xFF"), true, kCloseInvalidData},
  };
  for (const RefusedCase& c : cases) {
    FrameReader reader(1024, 1024, c.binaryAsText);
    const std::vector<FrameEvent> events = ReadAll(&reader, c.bytes);
    ASSERT_FALSE(events.empty()) << c.name;
    // The failure has to be the last event: nothing may be reported after it.
    EXPECT_EQ(events.back().type, FrameEvent::kFailure) << c.name;
    EXPECT_EQ(events.back().closeCode, c.code) << c.name;
    size_t delivered = 0;
    for (const FrameEvent& event : events) {
      delivered += event.type == FrameEvent::kMessage ? 1 : 0;
    }
    EXPECT_EQ(delivered, c.delivered) << c.name;
    EXPECT_TRUE(reader.finished()) << c.name;
  }
}

TEST(FrameTest, CloseCodesAValidCloseFrameMayCarry) {
  // The values sit next to the edges of the accepted ranges, such as 999, 1015, 2999 and 5000. RFC
  // 6455 sets 1005, 1006 and 1015 aside for local use, so they must not appear in a frame.
  for (uint16_t code : {0, 999, 1004, 1005, 1006, 1015, 1016, 2000, 2999, 5000, 65535}) {
    FrameReader reader(1024, 1024, true);
    const std::vector<FrameEvent> events = ReadAll(&reader, CloseWith(code));
    ASSERT_EQ(events.size(), 1u) << code;
    EXPECT_EQ(events[0].type, FrameEvent::kFailure) << code;
    EXPECT_EQ(events[0].closeCode, kCloseProtocolError) << code;
  }
  for (uint16_t code : {1000, 1001, 1002, 1003, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                        3000, 3999, 4000, 4999}) {
    FrameReader reader(1024, 1024, true);
    // The reason ends in a three-byte code point, so its UTF-8 check is passed by more than plain
    // ASCII.
    const std::vector<FrameEvent> events = ReadAll(&reader, CloseWith(code, "bye \xE2\x82\xAC"));
    ASSERT_EQ(events.size(), 1u) << code;
    EXPECT_EQ(events[0].type, FrameEvent::kClose) << code;
    EXPECT_EQ(events[0].closeCode, code);
    // The event's payload is the reason alone, without the two code bytes.
    EXPECT_EQ(events[0].payload, "bye \xE2\x82\xAC");
  }
}

// Input that must give exactly this message, whatever fragment or control events come with it.
struct AcceptedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string message;
};

TEST(FrameTest, MessagesThatAreWhole) {
  // In the first case the bytes E2, 82 and AC of one code point come in three frames. Checking
  // each fragment on its own would refuse it, so the UTF-8 check has to run on across the frames
  // and may demand a complete code point only at the final one.
  const std::vector<AcceptedCase> cases = {
      {"code point split between fragments",
       Join({Frame(kOpText, "\xE2", nullptr, false), Frame(kOpContinuation, "\x82", nullptr, false),
             Frame(kOpContinuation, "\xAC!", nullptr)}),
       "\xE2\x82\xAC!"},
      {"four-byte code point", Frame(kOpText, "\xF0\x9F\x98\x80", nullptr), "\xF0\x9F\x98\x80"},
      {"pong and ping between fragments",
       Join({Frame(kOpText, "a", nullptr, false), Frame(kOpPong, "", nullptr),
             Frame(kOpPing, "", nullptr), Frame(kOpContinuation, "b", nullptr)}),
       "ab"},
      {"binary fragments taken as text, not checked as UTF-8",
       Join({Frame(kOpBinary, "\xFF", nullptr, false), Frame(kOpContinuation, "\xFE", nullptr)}),
       "\xFF\xFE"},
  };
  for (const AcceptedCase& c : cases) {
    FrameReader reader(1024, 1024, true);
    // Twice: a message ending resets the fragment and text state for the next one.
    const std::vector<FrameEvent> events = ReadAll(&reader, Join({c.bytes, c.bytes}));
    std::vector<std::string> messages;
    for (const FrameEvent& event : events) {
      ASSERT_NE(event.type, FrameEvent::kFailure) << c.name;
      // Fragment, ping and pong events are passed over; only whole messages are compared.
      if (event.type == FrameEvent::kMessage) {
        messages.push_back(event.payload);
      }
    }
    EXPECT_EQ(messages, std::vector<std::string>({c.message, c.message})) << c.name;
  }
}

TEST(FrameTest, BinaryAsTextAndEmptyAndCloseFrames) {
  FrameReader reader(1024, 1024, true);
  // The explicit length keeps the zero byte, at which a plain C string would end.
  std::vector<uint8_t> bytes = Frame(kOpBinary, std::string("\x01\x00", 2), nullptr);
  std::vector<uint8_t> empty = Frame(kOpText, "", nullptr);
  // A close frame with two payload bytes, 0x03E8, which is code 1000.
  std::vector<uint8_t> close = {0x88, 2, 0x03, 0xE8};
  bytes.insert(bytes.end(), empty.begin(), empty.end());
  bytes.insert(bytes.end(), close.begin(), close.end());
  std::vector<FrameEvent> events = ReadAll(&reader, bytes);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].payload, std::string("\x01\x00", 2));
  EXPECT_EQ(events[1].type, FrameEvent::kMessage);
  // An empty text is still a message of its own and must be reported, not skipped.
  EXPECT_TRUE(events[1].payload.empty());
  EXPECT_EQ(events[2].type, FrameEvent::kClose);
  // A valid close finishes the reader just as a failure does.
  EXPECT_TRUE(reader.finished());
}

}  // namespace
