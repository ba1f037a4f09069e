/*
 * Encodes texts as QR symbols and reads the modules back with a separate reader, so a wrong bit
 * anywhere in the chain shows up as a different text. Beyond that, the tests compare the encoder's
 * version, runs, mask and penalty with known limits or with a slower calculation made here. The
 * fixture reuses one encoder, so its results have to be read before the next Encode call. The
 * renderer tests hold the image against the modules of an encoder set up in the same way.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTextCodec>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/widgets/qr_code_renderer.h"
#include "foundation/qr_encoder.h"
#include "tests/support/qr_symbol_reader.h"

namespace {

// In binary mode the reader hands back the encoded bytes as they are, which suits comparison with
// the input. Without it, Kanji runs come back as readable UTF-8 text.
std::vector<std::string> Decode(const QrEncoder& encoder, bool binary = true) {
  return DecodeModules([&encoder](int column, int row) { return encoder.IsDark(column, row); },
                       encoder.GetModuleCount(), binary);
}

std::vector<std::string> DecodeImage(const QImage& image) {
  // Dark modules are pixels of value 0, transparent black, so a test for opaque black would find
  // none. With one pixel per module the image width is also the module count.
  return DecodeModules([&image](int column, int row) { return image.pixel(column, row) == 0; },
                       image.width());
}

std::string ShiftJis(const QString& text) {
  const QByteArray bytes = QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
  return bytes.toStdString();
}

std::string Repeat(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += unit;
  return text;
}

using Runs = std::vector<std::pair<int, int>>;

// Each pair holds a run's mode and its length in bytes, so a Kanji run counts two for every
// character.
Runs RunsOf(const QrEncoder& encoder) {
  Runs runs;
  for (int i = 0; i < encoder.GetRunCount(); ++i)
    runs.emplace_back(encoder.GetRunMode(i), encoder.GetRunLength(i));
  return runs;
}

// Straightforward penalty, module by module, to hold the fast scoring to.
int ReferencePenalty(const QrEncoder& encoder) {
  const int n = encoder.GetModuleCount();
  int penalty = 0;
  // The first pass takes the rows and the second the columns, with the same rules for both.
  for (int direction = 0; direction < 2; ++direction) {
    for (int line = 0; line < n; ++line) {
      // Places outside the symbol count as light, so a finder-like pattern right at the edge still
      // has its light margin.
      const auto dark = [&](int k) {
        if (k < 0 || k >= n)
          return false;
        return direction == 0 ? encoder.IsDark(k, line) : encoder.IsDark(line, k);
      };
      int run = 1;
      // The loop goes one step past the end so that the last run of the line is closed and scored
      // as well.
      for (int k = 1; k <= n; ++k) {
        if (k < n && dark(k) == dark(k - 1)) {
          ++run;
          continue;
        }
        // Five equal modules cost 3 points and each further one costs 1 more, so a run of seven
        // costs 5.
        if (run >= 5)
          penalty += run - 2;
        run = 1;
      }
      static const bool kFinder[7] = {true, false, true, true, true, false, true};
      for (int p = 0; p + 7 <= n; ++p) {
        // Both neighbours must be light, or the outer dark modules would belong to a longer run.
        bool match = !dark(p - 1) && !dark(p + 7);
        for (int k = 0; k < 7 && match; ++k)
          match = dark(p + k) == kFinder[k];
        if (!match)
          continue;
        // Together with the neighbour tested above this makes four light modules on one side. A
        // pattern with such a margin on both sides still costs 40 only once.
        const bool before = !dark(p - 4) && !dark(p - 3) && !dark(p - 2);
        const bool after = !dark(p + 8) && !dark(p + 9) && !dark(p + 10);
        if (before || after)
          penalty += 40;
      }
    }
  }
  int light = 0;
  for (int column = 0; column < n; ++column) {
    for (int row = 0; row < n; ++row) {
      light += encoder.IsDark(column, row) ? 0 : 1;
      // Blocks of two by two may overlap: an area of three by three in one colour holds four of
      // them and costs 12. The last row and column start no block.
      if (column + 1 < n && row + 1 < n) {
        const bool d = encoder.IsDark(column, row);
        if (encoder.IsDark(column + 1, row) == d && encoder.IsDark(column, row + 1) == d &&
            encoder.IsDark(column + 1, row + 1) == d) {
          penalty += 3;
        }
      }
    }
  }
  // Both divisions drop the remainder, which matters for an exact match: a light share of 45.9
  // percent counts as 45 and costs 10, while 46 percent costs nothing.
  const int percent = light * 100 / (n * n);
  return penalty + 10 * (std::abs(50 - percent) / 5);
}

const QString kJapanese = QString::fromUtf8("日本語の文字列、漢字とかなカナ");

}  // namespace

class QrEncoderTest : public ::testing::Test {
protected:
  // Version 0 and mask -1 leave the choice to the encoder. The size is passed along, so a NUL
  // inside the text is encoded like any other byte.
  bool Encode(const std::string& text, int level = QrEncoder::kLevelM, int version = 0,
              bool auto_extend = true, int mask = -1) {
    return encoder_.Encode(level, version, auto_extend, mask, text.data(),
                           static_cast<int>(text.size()));
  }

  void ExpectDecodes(const std::string& text) {
    const std::vector<std::string> decoded = Decode(encoder_);
    // Stops before decoded[0] is read from an empty list. It ends only this helper, not the
    // calling test.
    ASSERT_EQ(decoded.size(), 1u) << "version " << encoder_.GetVersion();
    EXPECT_EQ(decoded[0], text);
  }

  QrEncoder encoder_;
};

TEST_F(QrEncoderTest, EveryModeDecodesAtEveryLevel) {
  const std::vector<std::string> texts = {
      "3141592653589793238462643383279502884197169399375105820974944592",
      "HELLO WORLD $%*+-./: 0123456789 THE QUICK BROWN FOX",
      "Grüße aus Köln, привет, 你好世界, ça va? {\"a\": [1, 2]}",
      ShiftJis(kJapanese),
      "ORDER 20261214-0001 " + ShiftJis(kJapanese) + " qty=42 https://vexa.example/p?x=1&y=ABC",
  };
  for (const std::string& text : texts) {
    for (int level = QrEncoder::kLevelL; level <= QrEncoder::kLevelH; ++level) {
      SCOPED_TRACE(text + " level " + std::to_string(level));
      ASSERT_TRUE(Encode(text, level));
      // Version 1 has 21 modules a side and each version adds 4, up to 177 at version 40.
      EXPECT_EQ(encoder_.GetModuleCount(), 4 * encoder_.GetVersion() + 17);
      ExpectDecodes(text);
    }
  }
}

TEST_F(QrEncoderTest, KanjiReadsBackAsJapaneseText) {
  ASSERT_TRUE(Encode(ShiftJis(kJapanese)));
  // The 15 characters make a single run with a length of 30, as lengths are counted in bytes.
  EXPECT_EQ(RunsOf(encoder_), (Runs{{QrEncoder::kModeKanji, 2 * kJapanese.size()}}));
  const std::vector<std::string> decoded = Decode(encoder_, false);
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(QString::fromStdString(decoded[0]), kJapanese);
}

// The largest text of one mode fills version 40 at each level; one character
// more does not fit anywhere.
TEST_F(QrEncoderTest, LargestTextOfEachModeFillsVersion40) {
  // Capacities count units, not bytes: 1817 Kanji units are 3634 bytes. The array is indexed by
  // the level, so its order has to follow the level constants from kLevelL to kLevelH.
  struct Case {
    std::string unit;
    int capacity[4];
  };
  const Case cases[] = {
      {"7", {7089, 5596, 3993, 3057}},
      {"Q", {4296, 3391, 2420, 1852}},
      {"q", {2953, 2331, 1663, 1273}},
      {"\x88\x9f", {1817, 1435, 1024, 784}},
  };
  for (const Case& c : cases) {
    for (int level = QrEncoder::kLevelL; level <= QrEncoder::kLevelH; ++level) {
      SCOPED_TRACE("unit " + c.unit + " level " + std::to_string(level));
      const std::string text = Repeat(c.unit, c.capacity[level]);
      ASSERT_TRUE(Encode(text, level));
      EXPECT_EQ(encoder_.GetVersion(), 40);
      EXPECT_EQ(encoder_.GetRunCount(), 1);
      ExpectDecodes(text);
      // The encoder is free to choose the version here, so the refusal means that no version is
      // large enough.
      EXPECT_FALSE(Encode(text + c.unit, level));
    }
  }
}

TEST_F(QrEncoderTest, SmallestVersionThatHoldsTheText) {
  // Each pair lies on either side of the 128 data bits of version 1 at level M. For digits, 4 bits
  // of mode, 10 of length and 114 of data fill it exactly with 34, while 35 need 131. Twenty
  // letters take 123 bits and 21 take 129; 14 bytes take 124 and 15 take 132.
  const struct {
    std::string text;
    int version;
  } cases[] = {
      {std::string(34, '1'), 1}, {std::string(35, '1'), 2}, {std::string(20, 'A'), 1},
      {std::string(21, 'A'), 2}, {std::string(14, 'a'), 1}, {std::string(15, 'a'), 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Encode(c.text)) << c.text;
    EXPECT_EQ(encoder_.GetVersion(), c.version) << c.text;
    ExpectDecodes(c.text);
  }
}

TEST_F(QrEncoderTest, SegmentsFollowTheOptimiser) {
  const auto k = QrEncoder::kModeKanji;
  const auto a = QrEncoder::kModeAlphanumeric;
  const auto b = QrEncoder::kModeByte;
  const auto n = QrEncoder::kModeNumeric;
  // A new run pays for its own mode and length fields, so a switch is worth it only if the denser
  // mode saves more than that. "ABC" with thirty nines takes 30 + 114 bits as two runs against 195
  // as one, whereas a single digit between letters stays in their run.
  const struct {
    std::string text;
    Runs runs;
  } cases[] = {
      // 35 bits as one alphanumeric segment against 21 + 24 as two.
      {"12AB", {{a, 4}}},
      // Colon, slashes, dots and the short query value go into the 8-bit run.
      {"https://www.example.com/course/detail?id=42", {{b, 43}}},
      {"https://vexa.example/live/room?code=7&from=pc", {{b, 45}}},
      {"abc" + std::string(20, '5') + "def", {{b, 3}, {n, 20}, {b, 3}}},
      {"ABC" + std::string(30, '9'), {{a, 3}, {n, 30}}},
      {std::string(5, 'A') + "1" + std::string(5, 'B'), {{a, 11}}},
      {ShiftJis(kJapanese), {{k, 2 * kJapanese.size()}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Encode(c.text)) << c.text;
    EXPECT_EQ(RunsOf(encoder_), c.runs) << c.text;
    ExpectDecodes(c.text);
  }
}

// Lead bytes 0x81-0x9F and 0xE0-0xEB with a second byte of 0x40 or above
// start a Kanji character, except past 0x9FFC and 0xEBBF.
TEST_F(QrEncoderTest, ShiftJisPairsAreRecognisedByTheirBytes) {
  // Only byte ranges count, not whether the pair is a real character: 0xFF is no valid second byte
  // in Shift-JIS, yet 0x81 0xFF is taken as Kanji. A lead byte at the very end has no partner, so
  // it goes into an 8-bit run, and the "A" before it joins that run.
  const struct {
    std::string text;
    int first_mode;
  } cases[] = {
      {"\x81\x40", QrEncoder::kModeKanji},
      {"\x9F\xFC", QrEncoder::kModeKanji},
      {"\x9F\xFD", QrEncoder::kModeByte},
      {"\xE0\x40", QrEncoder::kModeKanji},
      {"\xEB\xBF", QrEncoder::kModeKanji},
      {"\xEB\xC0", QrEncoder::kModeByte},
      {"\x81\x3F", QrEncoder::kModeByte},
      {"\xEC\x40", QrEncoder::kModeByte},
      {"\x80\x40", QrEncoder::kModeByte},
      {"A\x81", QrEncoder::kModeByte},
      {"\x81\xFF\x9E\x7F", QrEncoder::kModeKanji},
      // UTF-8 of U+4E01 U+3042 reads as three Shift-JIS pairs.
      {Repeat("\xE4\xB8\x81\xE3\x81\x82", 10), QrEncoder::kModeKanji},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Encode(c.text));
    EXPECT_EQ(encoder_.GetRunMode(0), c.first_mode)
        << QByteArray::fromStdString(c.text).toHex().toStdString();
    ExpectDecodes(c.text);
  }
}

TEST_F(QrEncoderTest, MixedRandomTextsDecode) {
  // The units cover digits, letters, signs, Shift-JIS pairs, UTF-8 sequences and stray bytes.
  // Bytes of neighbouring units can also form pairs that no single unit contains.
  const std::vector<std::string> alphabet = {
      "0",    "5",        "9",        "A",        "Z",
      " ",    ":",        "/",        "a",        "z",
      "?",    "\xC3\xA9", "\x88\x9F", "\x93\xFA", "\xE4\xB8\xAD",
      "\x7F", "\xFF"};
  // The standard fixes the sequence of this generator for a given seed. Taking remainders instead
  // of using a library distribution keeps the texts the same on every platform.
  std::mt19937 random(20261214);
  for (int trial = 0; trial < 120; ++trial) {
    std::string text;
    const int units = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < units; ++i) {
      const std::string& unit = alphabet[random() % alphabet.size()];
      // Even trials change unit at nearly every step, while odd trials repeat each unit up to 12
      // times, which favours longer runs.
      text += trial % 2 == 0 ? unit : Repeat(unit, 1 + static_cast<int>(random() % 12));
    }
    const int level = trial % 4;
    SCOPED_TRACE(QByteArray::fromStdString(text).toHex().toStdString());
    ASSERT_TRUE(Encode(text, level));
    ExpectDecodes(text);
  }
}

TEST_F(QrEncoderTest, RequestedVersionIsKeptOrExtended) {
  const std::string digits(100, '8');
  ASSERT_TRUE(Encode("HI", QrEncoder::kLevelM, 5, false));
  EXPECT_EQ(encoder_.GetVersion(), 5);
  ExpectDecodes("HI");
  // The character counts are those of the requested version's group.
  for (int version : {12, 30}) {
    ASSERT_TRUE(Encode("hello", QrEncoder::kLevelQ, version, false));
    EXPECT_EQ(encoder_.GetVersion(), version);
    ExpectDecodes("hello");
  }
  EXPECT_FALSE(Encode(digits, QrEncoder::kLevelH, 1, false));
  // The digits need 4 + 10 + 334 bits, or 44 bytes. At level H version 4 holds 36 and version 5
  // holds 46, so the search upwards from version 1 ends at 5.
  ASSERT_TRUE(Encode(digits, QrEncoder::kLevelH, 1, true));
  EXPECT_EQ(encoder_.GetVersion(), 5);
  ExpectDecodes(digits);
  // From version 10 on, the length of an 8-bit run takes 16 bits instead of 8, so the space needed
  // has to be worked out again as the search moves up.
  ASSERT_TRUE(Encode(std::string(1000, 'x'), QrEncoder::kLevelL, 2, true));
  EXPECT_EQ(encoder_.GetVersion(), 22);
}

TEST_F(QrEncoderTest, FixedMaskIsUsed) {
  const std::string text = "https://vexa.example/class/10086";
  for (int mask = 0; mask < 8; ++mask) {
    ASSERT_TRUE(Encode(text, QrEncoder::kLevelQ, 0, true, mask));
    EXPECT_EQ(encoder_.GetMask(), mask);
    ExpectDecodes(text);
  }
}

TEST_F(QrEncoderTest, RefusesBadArgumentsAndEmptyText) {
  const char* text = "ABC";
  // Each call has one argument just outside its range: levels run from 0 to 3, versions from 0 to
  // 40 and masks from -1 to 7.
  EXPECT_FALSE(encoder_.Encode(-1, 0, true, -1, text, 3));
  EXPECT_FALSE(encoder_.Encode(4, 0, true, -1, text, 3));
  EXPECT_FALSE(encoder_.Encode(1, -1, true, -1, text, 3));
  EXPECT_FALSE(encoder_.Encode(1, 41, true, -1, text, 3));
  EXPECT_FALSE(encoder_.Encode(1, 0, true, -2, text, 3));
  EXPECT_FALSE(encoder_.Encode(1, 0, true, 8, text, 3));
  EXPECT_FALSE(encoder_.Encode(1, 0, true, -1, nullptr, 3));
  EXPECT_FALSE(encoder_.Encode(1, 0, true, -1, "", 0));
  EXPECT_EQ(encoder_.GetModuleCount(), 0);
}

TEST_F(QrEncoderTest, LengthZeroMeansUpToTheFirstNul) {
  const char text[] = "ABC\0DEF";
  ASSERT_TRUE(encoder_.Encode(1, 0, true, -1, text, 0));
  ExpectDecodes("ABC");
  // With an explicit length of 7 the NUL in the middle is data, and only the array's closing NUL
  // is left out.
  ASSERT_TRUE(encoder_.Encode(1, 0, true, -1, text, 7));
  ExpectDecodes(std::string(text, 7));
}

// The run table holds 2,956 runs; more are refused, not written past it.
TEST_F(QrEncoderTest, RunTableLimit) {
  // Digit and letter alternate, so before any merging every character is a run of its own: 2 *
  // 1478 = 2956.
  const std::string full = Repeat("1A", 1478);
  ASSERT_TRUE(Encode(full, QrEncoder::kLevelL));
  ExpectDecodes(full);
  // One alphanumeric run of 2957 characters would fit version 40 at level L, so it is the table
  // and not the symbol that is full.
  EXPECT_FALSE(Encode(full + "1", QrEncoder::kLevelL));
}

TEST_F(QrEncoderTest, PenaltyMatchesModuleByModuleScore) {
  // The lengths spread the check from the smallest symbol to large ones, and forcing each mask in
  // turn scores eight different patterns per text.
  const std::string texts[] = {"A", "https://vexa.example/c/37", std::string(300, 'z'),
                               std::string(2000, 'W')};
  for (const std::string& text : texts) {
    for (int mask = 0; mask < 8; ++mask) {
      ASSERT_TRUE(Encode(text, QrEncoder::kLevelM, 0, true, mask));
      EXPECT_EQ(encoder_.Penalty(), ReferencePenalty(encoder_))
          << "version " << encoder_.GetVersion() << " mask " << mask;
    }
  }
}

// Masks are tried 0 to 7 and only a strictly lower score replaces the best,
// so of two masks with the same score the lower one is used.
TEST_F(QrEncoderTest, LowestPenaltyWinsAndTiesKeepTheLowerMask) {
  const struct {
    std::string text;
    int tied_low;
    int tied_high;
  } cases[] = {
      {"https://vexa.example/c/37", 1, 6},
      {"https://vexa.example/c/927", 5, 6},
  };
  for (const auto& c : cases) {
    int scores[8];
    for (int mask = 0; mask < 8; ++mask) {
      ASSERT_TRUE(Encode(c.text, QrEncoder::kLevelM, 0, true, mask));
      scores[mask] = encoder_.Penalty();
    }
    const int best = *std::min_element(scores, scores + 8);
    // The tie itself is confirmed first. If a change to the encoder shifts the scores, the test
    // stops here and new texts with a tie are needed.
    ASSERT_EQ(scores[c.tied_low], best) << c.text;
    ASSERT_EQ(scores[c.tied_high], best) << c.text;
    ASSERT_TRUE(Encode(c.text));
    EXPECT_EQ(encoder_.GetMask(), c.tied_low) << c.text;
    EXPECT_EQ(encoder_.Penalty(), best);
  }
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    const std::string text = "https://vexa.example/s/" + std::to_string(random());
    int best_mask = 0;
    int best_score = 0;
    for (int mask = 0; mask < 8; ++mask) {
      ASSERT_TRUE(Encode(text, trial % 4, 0, true, mask));
      // Mask 0 always sets the first score, so the initial 0 is never compared. The strict
      // comparison keeps the lower mask on a tie, as the encoder does.
      if (mask == 0 || encoder_.Penalty() < best_score) {
        best_score = encoder_.Penalty();
        best_mask = mask;
      }
    }
    ASSERT_TRUE(Encode(text, trial % 4));
    EXPECT_EQ(encoder_.GetMask(), best_mask) << text;
  }
}

TEST(QrCodeRendererTest, OnePixelPerModuleWhiteAndZero) {
  QrCodeRenderer renderer;
  QImage image;
  const std::string link = "https://vexa.example/course/detail?id=42";
  ASSERT_TRUE(renderer.RenderToImage(link, image));
  QrEncoder encoder;
  // These settings have to equal the renderer's own, level M with free version and mask, or the
  // two symbols would differ.
  ASSERT_TRUE(encoder.Encode(QrEncoder::kLevelM, 0, true, -1, link.c_str(), 0));
  const int n = encoder.GetModuleCount();
  EXPECT_EQ(renderer.GetModuleCount(), n);
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(n, n));
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      ASSERT_EQ(image.pixel(column, row), encoder.IsDark(column, row) ? 0u : 0xFFFFFFFFu)
          << column << "," << row;
    }
  }
  EXPECT_EQ(DecodeImage(image), std::vector<std::string>{link});
}

TEST(QrCodeRendererTest, SizesAtLevelM) {
  // The sizes 21 and 25 are versions 1 and 2. The 2331 bytes are the most that level M can hold
  // and need version 40, with 177 modules.
  const struct {
    std::string text;
    int modules;
  } cases[] = {
      {std::string(34, '4'), 21}, {std::string(35, '4'), 25},    {std::string(20, 'K'), 21},
      {std::string(21, 'K'), 25}, {std::string(2331, 'k'), 177},
  };
  for (const auto& c : cases) {
    QrCodeRenderer renderer;
    QImage image;
    ASSERT_TRUE(renderer.RenderToImage(c.text, image)) << c.text.size();
    EXPECT_EQ(image.width(), c.modules);
    EXPECT_EQ(renderer.GetModuleCount(), c.modules);
    EXPECT_EQ(DecodeImage(image), std::vector<std::string>{c.text});
  }
}

TEST(QrCodeRendererTest, FailureLeavesTheImageAlone) {
  QrCodeRenderer renderer;
  // Size, format and colour all differ from what the renderer produces, so even a partial change
  // would be noticed.
  QImage image(3, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QImage before = image;
  EXPECT_FALSE(renderer.RenderToImage("", image));
  EXPECT_FALSE(renderer.RenderToImage(std::string(2332, 'k'), image));
  // The text ends at its first NUL, so this one counts as empty despite its length of 4.
  EXPECT_FALSE(renderer.RenderToImage(std::string("\0abc", 4), image));
  EXPECT_EQ(image, before);
  EXPECT_EQ(renderer.GetModuleCount(), 0);
}

TEST(QrCodeRendererTest, TextStopsAtTheFirstNul) {
  QrCodeRenderer renderer;
  QImage image;
  // The length of 15 puts the NUL and the words behind it into the string, and they must not reach
  // the symbol.
  ASSERT_TRUE(renderer.RenderToImage(std::string("ROOM 12\0 hidden", 15), image));
  EXPECT_EQ(DecodeImage(image), std::vector<std::string>{"ROOM 12"});
}
