/*
 * Turns bytes into a QR symbol held as a square matrix of cells. Encode checks its arguments,
 * splits the input into runs by mode, merges runs where that saves bits, and picks a version that
 * holds the result. Padding and error-correction codewords are then added and the blocks
 * interleaved, before function patterns, data, mask and format information go into the cells. The
 * steps share member buffers and counters, so each relies on the one before it and the order must
 * be kept.
 */
#include "foundation/qr_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Cell flags of the module matrix while it is built.
constexpr uint8_t kFunction = 0x20;
// Set together with kFunction on a dark function module; a light one carries kFunction alone.
constexpr uint8_t kFunctionDark = 0x10;
// The codeword bit before masking, kept apart from the masked one so that all masks can be scored
// from it before one is applied.
constexpr uint8_t kDataBit = 0x02;
constexpr uint8_t kMaskedBit = 0x01;
// Either source of darkness counts. The finished matrix holds plain 0 or 1, and since 1 equals
// kMaskedBit the same test still works on it.
constexpr uint8_t kDark = kFunctionDark | kMaskedBit;

// Nothing longer fits: numeric, the densest mode, holds 7,089 digits in 40-L.
constexpr int kMaxInputBytes = 7089;

// One row per version: version, total codewords, data codewords for L/M/Q/H,
// number of alignment coordinates and up to six of them (6 is implied), then
// per level two block types as (blocks, total codewords, data codewords).
constexpr int kColTotal = 1;
constexpr int kColData = 2;
constexpr int kColAlignCount = 6;
constexpr int kColAlign = 7;
// Six columns per level start here: level L at 13, M at 19, Q at 25 and H at 31, which ends the
// row at column 36.
constexpr int kColBlocks = 13;
// Example: 5-Q has 2 blocks of 33 codewords with 15 for data and 2 of 34 with 16. That makes 2 *
// 33 + 2 * 34 = 134 codewords in total and 2 * 15 + 2 * 16 = 62 for data, as the front columns
// say. InterleaveBlocks relies on the second type holding exactly one data codeword more than the
// first.
constexpr int kVersionTable[QrEncoder::kMaxVersion][37] = {
    {1, 26, 19, 16, 13, 9, 0, 0,  0,  0, 0, 0, 0, 1,  26, 19, 0, 0, 0,
     1, 26, 16, 0,  0,  0, 1, 26, 13, 0, 0, 0, 1, 26, 9,  0,  0, 0},
    {2, 44, 34, 28, 22, 16, 1, 18, 0,  0, 0, 0, 0, 1,  44, 34, 0, 0, 0,
     1, 44, 28, 0,  0,  0,  1, 44, 22, 0, 0, 0, 1, 44, 16, 0,  0, 0},
    {3, 70, 55, 44, 34, 26, 1, 22, 0,  0, 0, 0, 0, 1,  70, 55, 0, 0, 0,
     1, 70, 44, 0,  0,  0,  2, 35, 17, 0, 0, 0, 2, 35, 13, 0,  0, 0},
    {4, 100, 80, 64, 48, 36, 1, 26, 0,  0, 0, 0, 0, 1,  100, 80, 0, 0, 0,
     2, 50,  32, 0,  0,  0,  2, 50, 24, 0, 0, 0, 4, 25, 9,   0,  0, 0},
    {5, 134, 108, 86, 62, 46, 1, 30, 0,  0, 0,  0,  0, 1,  134, 108, 0,  0, 0,
     2, 67,  43,  0,  0,  0,  2, 33, 15, 2, 34, 16, 2, 33, 11,  2,   34, 12},
    {6, 172, 136, 108, 76, 60, 1, 34, 0,  0, 0, 0, 0, 2,  86, 68, 0, 0, 0,
     4, 43,  27,  0,   0,  0,  4, 43, 19, 0, 0, 0, 4, 43, 15, 0,  0, 0},
    {7, 196, 156, 124, 88, 66, 2, 22, 38, 0, 0,  0,  0, 2,  98, 78, 0,  0, 0,
     4, 49,  31,  0,   0,  0,  2, 32, 14, 4, 33, 15, 4, 39, 13, 1,  40, 14},
    {8, 242, 194, 154, 110, 86, 2, 24, 42, 0, 0,  0,  0, 2,  121, 97, 0,  0, 0,
     2, 60,  38,  2,   61,  39, 4, 40, 18, 2, 41, 19, 4, 40, 14,  2,  41, 15},
    {9, 292, 232, 182, 132, 100, 2, 26, 46, 0, 0,  0,  0, 2,  146, 116, 0,  0, 0,
     3, 58,  36,  2,   59,  37,  4, 36, 16, 4, 37, 17, 4, 36, 12,  4,   37, 13},
    {10, 346, 274, 216, 154, 122, 2, 28, 50, 0, 0,  0,  0, 2,  86, 68, 2,  87, 69,
     4,  69,  43,  1,   70,  44,  6, 43, 19, 2, 44, 20, 6, 43, 15, 2,  44, 16},
    {11, 404, 324, 254, 180, 140, 2, 30, 54, 0, 0,  0,  0, 4,  101, 81, 0,  0, 0,
     1,  80,  50,  4,   81,  51,  4, 50, 22, 4, 51, 23, 3, 36, 12,  8,  37, 13},
    {12, 466, 370, 290, 206, 158, 2, 32, 58, 0, 0,  0,  0, 2,  116, 92, 2,  117, 93,
     6,  58,  36,  2,   59,  37,  4, 46, 20, 6, 47, 21, 7, 42, 14,  4,  43, 15},
    {13, 532, 428, 334, 244, 180, 2, 34, 62, 0, 0,  0,  0,  4,  133, 107, 0,  0, 0,
     8,  59,  37,  1,   60,  38,  8, 44, 20, 4, 45, 21, 12, 33, 11,  4,   34, 12},
    {14, 581, 461, 365, 261, 197, 3,  26, 46, 66, 0,  0,  0,  3,  145, 115, 1,  146, 116,
     4,  64,  40,  5,   65,  41,  11, 36, 16, 5,  37, 17, 11, 36, 12,  5,   37, 13},
    {15, 655, 523, 415, 295, 223, 3, 26, 48, 70, 0,  0,  0,  5,  109, 87, 1,  110, 88,
     5,  65,  41,  5,   66,  42,  5, 54, 24, 7,  55, 25, 11, 36, 12,  7,  37, 13},
    {16, 733, 589, 453, 325, 253, 3,  26, 50, 74, 0,  0,  0, 5,  122, 98, 1,  123, 99,
     7,  73,  45,  3,   74,  46,  15, 43, 19, 2,  44, 20, 3, 45, 15,  13, 46, 16},
    {17, 815, 647, 507, 367, 283, 3, 30, 54, 78, 0,  0,  0, 1,  135, 107, 5,  136, 108,
     10, 74,  46,  1,   75,  47,  1, 50, 22, 15, 51, 23, 2, 42, 14,  17,  43, 15},
    {18, 901, 721, 563, 397, 313, 3,  30, 56, 82, 0,  0,  0, 5,  150, 120, 1,  151, 121,
     9,  69,  43,  4,   70,  44,  17, 50, 22, 1,  51, 23, 2, 42, 14,  19,  43, 15},
    {19, 991, 795, 627, 445, 341, 3,  30, 58, 86, 0,  0,  0, 3,  141, 113, 4,  142, 114,
     3,  70,  44,  11,  71,  45,  17, 47, 21, 4,  48, 22, 9, 39, 13,  16,  40, 14},
    {20, 1085, 861, 669, 485, 385, 3,  34, 62, 90, 0,  0,  0,  3,  135, 107, 5,  136, 108,
     3,  67,   41,  13,  68,  42,  15, 54, 24, 5,  55, 25, 15, 43, 15,  10,  44, 16},
    {21, 1156, 932, 714, 512, 406, 4,  28, 50, 72, 94, 0,  0,  4,  144, 116, 4,  145, 117,
     17, 68,   42,  0,   0,   0,   17, 50, 22, 6,  51, 23, 19, 46, 16,  6,   47, 17},
    {22, 1258, 1006, 782, 568, 442, 4, 26, 50, 74, 98, 0,  0,  2,  139, 111, 7, 140, 112,
     17, 74,   46,   0,   0,   0,   7, 54, 24, 16, 55, 25, 34, 37, 13,  0,   0, 0},
    {23, 1364, 1094, 860, 614, 464, 4,  30, 54, 78, 102, 0,  0,  4,  151, 121, 5,  152, 122,
     4,  75,   47,   14,  76,  48,  11, 54, 24, 14, 55,  25, 16, 45, 15,  14,  46, 16},
    {24, 1474, 1174, 914, 664, 514, 4,  28, 54, 80, 106, 0,  0,  6,  147, 117, 4,  148, 118,
     6,  73,   45,   14,  74,  46,  11, 54, 24, 16, 55,  25, 30, 46, 16,  2,   47, 17},
    {25, 1588, 1276, 1000, 718, 538, 4, 32, 58, 84, 110, 0,  0,  8,  132, 106, 4,  133, 107,
     8,  75,   47,   13,   76,  48,  7, 54, 24, 22, 55,  25, 22, 45, 15,  13,  46, 16},
    {26, 1706, 1370, 1062, 754, 596, 4,  30, 58, 86, 114, 0,  0,  10, 142, 114, 2,  143, 115,
     19, 74,   46,   4,    75,  47,  28, 50, 22, 6,  51,  23, 33, 46, 16,  4,   47, 17},
    {27, 1828, 1468, 1128, 808, 628, 4, 34, 62, 90, 118, 0,  0,  8,  152, 122, 4,  153, 123,
     22, 73,   45,   3,    74,  46,  8, 53, 23, 26, 54,  24, 12, 45, 15,  28,  46, 16},
    {28, 1921, 1531, 1193, 871, 661, 5, 26, 50, 74, 98, 122, 0,  3,  147, 117, 10, 148, 118,
     3,  73,   45,   23,   74,  46,  4, 54, 24, 31, 55, 25,  11, 45, 15,  31,  46, 16},
    {29, 2051, 1631, 1267, 911, 701, 5, 30, 54, 78, 102, 126, 0,  7,  146, 116, 7,  147, 117,
     21, 73,   45,   7,    74,  46,  1, 53, 23, 37, 54,  24,  19, 45, 15,  26,  46, 16},
    {30, 2185, 1735, 1373, 985, 745, 5,  26, 52, 78, 104, 130, 0,  5,  145, 115, 10, 146, 116,
     19, 75,   47,   10,   76,  48,  15, 54, 24, 25, 55,  25,  23, 45, 15,  25,  46, 16},
    {31, 2323, 1843, 1455, 1033, 793, 5,  30, 56, 82, 108, 134, 0,  13, 145, 115, 3,  146, 116,
     2,  74,   46,   29,   75,   47,  42, 54, 24, 1,  55,  25,  23, 45, 15,  28,  46, 16},
    {32, 2465, 1955, 1541, 1115, 845, 5,  34, 60, 86, 112, 138, 0,  17, 145, 115, 0,  0, 0,
     10, 74,   46,   23,   75,   47,  10, 54, 24, 35, 55,  25,  19, 45, 15,  35,  46, 16},
    {33, 2611, 2071, 1631, 1171, 901, 5,  30, 58, 86, 114, 142, 0,  17, 145, 115, 1,  146, 116,
     14, 74,   46,   21,   75,   47,  29, 54, 24, 19, 55,  25,  11, 45, 15,  46,  46, 16},
    {34, 2761, 2191, 1725, 1231, 961, 5,  34, 62, 90, 118, 146, 0,  13, 145, 115, 6,  146, 116,
     14, 74,   46,   23,   75,   47,  44, 54, 24, 7,  55,  25,  59, 46, 16,  1,   47, 17},
    {35, 2876, 2306, 1812, 1286, 986, 6,  30, 54, 78, 102, 126, 150, 12, 151, 121, 7,  152, 122,
     12, 75,   47,   26,   76,   48,  39, 54, 24, 14, 55,  25,  22,  45, 15,  41,  46, 16},
    {36, 3034, 2434, 1914, 1354, 1054, 6,  24, 50, 76, 102, 128, 154, 6,  151, 121, 14, 152, 122,
     6,  75,   47,   34,   76,   48,   46, 54, 24, 10, 55,  25,  2,   45, 15,  64,  46, 16},
    {37, 3196, 2566, 1992, 1426, 1096, 6,  28, 54, 80, 106, 132, 158, 17, 152, 122, 4,  153, 123,
     29, 74,   46,   14,   75,   47,   49, 54, 24, 10, 55,  25,  24,  45, 15,  46,  46, 16},
    {38, 3362, 2702, 2102, 1502, 1142, 6,  32, 58, 84, 110, 136, 162, 4,  152, 122, 18, 153, 123,
     13, 74,   46,   32,   75,   47,   48, 54, 24, 14, 55,  25,  42,  45, 15,  32,  46, 16},
    {39, 3532, 2812, 2216, 1582, 1222, 6,  26, 54, 82, 110, 138, 166, 20, 147, 117, 4,  148, 118,
     40, 75,   47,   7,    76,   48,   43, 54, 24, 22, 55,  25,  10,  45, 15,  67,  46, 16},
    {40, 3706, 2956, 2334, 1666, 1276, 6,  30, 58, 86, 114, 142, 170, 19, 148, 118, 6,  149, 119,
     18, 75,   47,   31,   76,   48,   34, 54, 24, 34, 55,  25,  20,  45, 15,  61,  46, 16},
};

// Width of the character count by mode and version group. Because it changes between groups, a
// split into runs made for one group cannot be written for another.
constexpr int kCountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
constexpr int kModeIndicator[4] = {0x1, 0x2, 0x4, 0x8};
constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};
// Format information bits of levels L, M, Q, H.
constexpr int kLevelFormatBits[4] = {1, 0, 3, 2};

// Must agree with kGroupFirst and kGroupLast: version 9 gives 0, 10 and 26 give 1, 27 gives 2.
int GroupOf(int version) { return version <= 9 ? 0 : (version <= 26 ? 1 : 2); }

// Versions count from 1 and rows from 0, so version 0 must be resolved before this is called.
int DataCodewords(int version, int level) { return kVersionTable[version - 1][kColData + level]; }

// Alphanumeric value of each byte, -1 when the byte is not alphanumeric.
struct AlphanumericTable {
  int8_t value[256];
  AlphanumericTable() {
    std::fill(value, value + 256, -1);
    for (int i = 0; i < 10; ++i)
      value['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 26; ++i)
      value['A' + i] = static_cast<int8_t>(10 + i);
    // The order fixes the values: the space is 36 and the colon 44. A pair is therefore at most 45
    // * 44 + 44 = 2024, which fits 11 bits.
    const char* extra = " $%*+-./:";
    for (int i = 0; extra[i] != '\0'; ++i)
      value[static_cast<uint8_t>(extra[i])] = static_cast<int8_t>(36 + i);
  }
};

// The table is built on the first call; C++ makes the initialisation of a local static
// thread-safe, and after that it is only read.
const AlphanumericTable& Alphanumeric() {
  static const AlphanumericTable table;
  return table;
}

// Digits have an alphanumeric value too, so they are tested first to get the denser mode: '7' is
// numeric, 'A' alphanumeric and 'a' byte.
int ByteMode(uint8_t byte) {
  if (byte >= '0' && byte <= '9')
    return QrEncoder::kModeNumeric;
  return Alphanumeric().value[byte] >= 0 ? QrEncoder::kModeAlphanumeric : QrEncoder::kModeByte;
}

bool IsKanjiPair(uint8_t first, uint8_t second) {
  if (!((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEB)) || second < 0x40)
    return false;
  // The limits for these two lead bytes end the ranges at 0x9FFC and 0xEBBF, the last codes that
  // the 13-bit packing in WriteRunData covers.
  if (first == 0x9F)
    return second <= 0xFC;
  if (first == 0xEB)
    return second <= 0xBF;
  return true;
}

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1 and the generator polynomials,
// made once on first use.
struct GaloisTables {
  // The largest number of error-correction codewords in a block of the version table, for example
  // 146 - 116 = 30 at 9-L.
  static constexpr int kMaxEc = 30;
  // Longer than the period of 255 so that the sum of two logs, at most 254 + 254 = 508, can be
  // used as an index without a modulo.
  uint8_t exp[512];
  uint8_t log[256];
  // Logs of the generator's coefficients below the leading 1, highest first.
  uint8_t generator_log[kMaxEc + 1][kMaxEc];

  GaloisTables() {
    int value = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = static_cast<uint8_t>(value);
      log[value] = static_cast<uint8_t>(i);
      value <<= 1;
      // Keeps the value within a byte: 128 doubles to 256, and the xor with 0x11D turns that into
      // 29.
      if (value & 0x100)
        value ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i)
      exp[i] = exp[i - 255];
    // Zero has no logarithm and this entry is a filler, so a zero factor must be caught before the
    // lookup, as Multiply and AddErrorCorrection do.
    log[0] = 0;
    for (int degree = 1; degree <= kMaxEc; ++degree)
      MakeGenerator(degree);
  }

  uint8_t Multiply(uint8_t a, uint8_t b) const {
    return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]];
  }

  // Multiplies the factors (x + 2^i) for i from 0 to degree - 1, one root per round. For degree 2
  // the roots are 1 and 2: the first round gives 1, 1 and the second 1, 3, 2, so the logs of 3 and
  // 2, which are 25 and 1, are stored. The exp and log tables must be complete by then.
  void MakeGenerator(int degree) {
    uint8_t poly[kMaxEc + 1] = {1};
    int length = 1;
    for (int i = 0; i < degree; ++i) {
      const uint8_t root = exp[i];
      poly[length] = Multiply(poly[length - 1], root);
      // Runs downwards so that poly[k - 1] still holds its value from the previous round.
      for (int k = length - 1; k >= 1; --k)
        poly[k] ^= Multiply(poly[k - 1], root);
      ++length;
    }
    // Taking logs needs nonzero coefficients. That holds here, because a Reed-Solomon generator
    // with consecutive powers as roots has the minimum weight degree + 1, so none of its
    // coefficients vanishes.
    for (int k = 0; k < degree; ++k)
      generator_log[degree][k] = log[poly[k + 1]];
  }
};

const GaloisTables& Galois() {
  static const GaloisTables tables;
  return tables;
}

// Bit-parallel penalty scoring: a line set is one 192-bit lane word per line
// position, the lanes being the perpendicular lines.
constexpr int kLaneWords = 3;
using Lanes = uint64_t[kLaneWords];
using Cells = uint8_t[QrEncoder::kMaxModules][QrEncoder::kMaxModules];

// True where the mask inverts a data module. Function modules are not considered here; ApplyMask
// and ChooseMask leave them out themselves.
bool MaskFlips(int mask, int row, int column) {
  const int i = row;
  const int j = column;
  switch (mask) {
    case 0:
      return (i + j) % 2 == 0;
    case 1:
      return i % 2 == 0;
    case 2:
      return j % 3 == 0;
    case 3:
      return (i + j) % 3 == 0;
    case 4:
      return (i / 2 + j / 3) % 2 == 0;
    case 5:
      // The sum is zero only when both remainders are, that is when i * j is divisible by 6.
      return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
      return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
      return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

// Every mask pattern repeats after 12 rows and 12 columns, so one column
// (lanes = rows) per column % 12 and one row per row % 12 describe it.
struct MaskTable {
  Lanes column_lanes[8][12];
  Lanes row_lanes[8][12];
  MaskTable() {
    std::memset(column_lanes, 0, sizeof(column_lanes));
    std::memset(row_lanes, 0, sizeof(row_lanes));
    for (int mask = 0; mask < 8; ++mask) {
      for (int line = 0; line < 12; ++line) {
        for (int lane = 0; lane < QrEncoder::kMaxModules; ++lane) {
          // A lane sits in word lane / 64 at bit lane % 64: lane 70 is bit 6 of word 1. The code
          // that reads lanes uses the same layout.
          const uint64_t bit = 1ull << (lane & 63);
          if (MaskFlips(mask, lane, line))
            column_lanes[mask][line][lane >> 6] |= bit;
          if (MaskFlips(mask, line, lane))
            row_lanes[mask][line][lane >> 6] |= bit;
        }
      }
    }
  }
};

const MaskTable& Masks() {
  static const MaskTable table;
  return table;
}

// Without a hardware instruction in the baseline target, the builtin would
// be a library call.
int PopCount(uint64_t x) {
  // Sums neighbouring bits in pairs, then in fours, then per byte. The final multiplication adds
  // all eight bytes into the top one, where the largest total, 64, fits easily.
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Sets the lowest count lanes and clears the rest: 21 lanes fill 21 bits of word 0, while 177
// lanes fill words 0 and 1 and 49 bits of word 2.
void ValidLanes(int count, Lanes& out) {
  for (int w = 0; w < kLaneWords; ++w) {
    const int bits = std::min(std::max(count - 64 * w, 0), 64);
    // Shifting a 64-bit value by 64 is undefined, so a full word is a case of its own.
    out[w] = bits == 64 ? ~0ull : ((1ull << bits) - 1);
  }
}

// Lanes of the cells that have any of the flags, by row and by column.
void CellsToLanes(const Cells& cells, int n, uint8_t flags, Lanes* rows, Lanes* columns) {
  // Rows are gathered one bit at a time with |= and must start clear. Each column is collected in
  // a local buffer and stored whole, so it needs no clearing.
  std::memset(rows, 0, sizeof(Lanes) * n);
  for (int column = 0; column < n; ++column) {
    const uint64_t column_bit = 1ull << (column & 63);
    const int column_word = column >> 6;
    uint64_t words[kLaneWords] = {0, 0, 0};
    for (int row = 0; row < n; ++row) {
      const uint64_t set = (cells[column][row] & flags) != 0;
      words[row >> 6] |= set << (row & 63);
      // 0 - set is all ones for 1 and zero for 0, which adds the bit without a branch.
      rows[row][column_word] |= column_bit & (0 - set);
    }
    std::copy(words, words + kLaneWords, columns[column]);
  }
}

// Runs of five or more (run length - 2 each) and finder-like patterns (40
// each) along every line of the set.
int LinePenalty(const Lanes* dark, int n) {
  Lanes valid;
  ValidLanes(n, valid);
  int penalty = 0;
  // One pass scores up to 64 lines at once, with k and p moving along them. Valid lanes fill up
  // from word 0, so the first word without any ends the loop.
  for (int w = 0; w < kLaneWords && valid[w] != 0; ++w) {
    const uint64_t all = valid[w];
    // Positions beyond the symbol count as light, so a finder-like pattern at the edge can use the
    // outside as its light margin.
    const auto light = [&](int k) -> uint64_t {
      return (k < 0 || k >= n) ? all : (~dark[k][w] & all);
    };
    // A run of length L >= 5 holds L - 4 windows of five; 2 more per run
    // start gives L - 2.
    uint64_t same[QrEncoder::kMaxModules];
    for (int k = 0; k + 1 < n; ++k)
      same[k] = ~(dark[k][w] ^ dark[k + 1][w]) & all;
    // Nothing comes before position 0, so a run that begins at the edge is counted as a start.
    uint64_t previous_same = 0;
    for (int k = 0; k + 4 < n; ++k) {
      // Four equal neighbouring pairs mean five modules of one colour. A run of 7 from position 3
      // has windows at 3, 4 and 5, and only the first has no equal pair before it, so it costs 3 +
      // 2 = 5, which is 7 - 2.
      const uint64_t window = same[k] & same[k + 1] & same[k + 2] & same[k + 3];
      if (window != 0)
        penalty += PopCount(window) + 2 * PopCount(window & ~previous_same);
      previous_same = same[k];
    }
    for (int p = 0; p + 7 <= n; ++p) {
      // Matches dark, light, three dark, light, dark, starting at p, in every lane of the word
      // together.
      const uint64_t core = dark[p][w] & ~dark[p + 1][w] & dark[p + 2][w] & dark[p + 3][w] &
                            dark[p + 4][w] & ~dark[p + 5][w] & dark[p + 6][w];
      if (core == 0)
        continue;
      // With the required light module on each side of the core, a match needs four light modules
      // on at least one side and one on the other. Margins on both sides still count as one
      // pattern, as the two are joined by an or.
      const uint64_t before = light(p - 4) & light(p - 3) & light(p - 2);
      const uint64_t after = light(p + 8) & light(p + 9) & light(p + 10);
      const uint64_t found = core & light(p - 1) & light(p + 7) & (before | after);
      if (found != 0)
        penalty += 40 * PopCount(found);
    }
  }
  return penalty;
}

// Moves each lane one place down, so that lane i holds what lane i + 1 held. Bit 0 of a word
// becomes bit 63 of the word before it, and a zero enters at the top.
void ShiftDown(const Lanes& in, Lanes& out) {
  out[0] = (in[0] >> 1) | (in[1] << 63);
  out[1] = (in[1] >> 1) | (in[2] << 63);
  out[2] = in[2] >> 1;
}

// Counts 2 by 2 squares of one colour at 3 points each, recorded at their upper left module.
// Overlapping squares count separately: a 3 by 3 area of one colour has four and costs 12.
int BlockPenalty(const Lanes* rows, int n) {
  Lanes valid;
  // The last column has no right neighbour and starts no square. The mask also removes the ones
  // that the complements below produce beyond the symbol.
  ValidLanes(n - 1, valid);
  int blocks = 0;
  for (int r = 0; r + 1 < n; ++r) {
    Lanes vertical, shifted, vertical_next;
    for (int w = 0; w < kLaneWords; ++w)
      vertical[w] = ~(rows[r][w] ^ rows[r + 1][w]);
    ShiftDown(rows[r], shifted);
    ShiftDown(vertical, vertical_next);
    for (int w = 0; w < kLaneWords; ++w) {
      const uint64_t horizontal = ~(rows[r][w] ^ shifted[w]);
      // Both columns match between the two rows, and the two modules of the upper row match each
      // other, so all four have one colour.
      const uint64_t found = vertical[w] & vertical_next[w] & horizontal & valid[w];
      if (found != 0)
        blocks += PopCount(found);
    }
  }
  return 3 * blocks;
}

// Rows and columns must describe the same modules. Lanes past n have to be clear, because the dark
// count takes in whole words without masking them.
int ScoreLanes(const Lanes* rows, const Lanes* columns, int n) {
  int dark = 0;
  for (int row = 0; row < n; ++row)
    dark += PopCount(rows[row][0]) + PopCount(rows[row][1]) + PopCount(rows[row][2]);
  // Whole percent, rounded down. With n = 21, 241 light modules of 441 give 54, and 4 / 5 adds
  // nothing; 243 give 55, and 5 / 5 adds 10 points.
  const int light_percent = (n * n - dark) * 100 / (n * n);
  return LinePenalty(rows, n) + LinePenalty(columns, n) + BlockPenalty(rows, n) +
         10 * (std::abs(50 - light_percent) / 5);
}

// Calls set(column, row, dark) for both copies of the format information and
// for the dark module.
template <typename Set>
void ForEachFormatModule(int n, int level, int mask, Set&& set) {
  // Two level bits above three mask bits, five in all.
  const int data = (kLevelFormatBits[level] << 3) | mask;
  int remainder = data;
  // Divides data * 2^10 by 0x537 one bit at a time. When bit 9 is set the shift carries it into
  // bit 10, and the xor clears it again, so ten check bits remain.
  for (int i = 0; i < 10; ++i)
    remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
  // The xor keeps the pattern from being blank: level M with mask 0 has data 0 and remainder 0,
  // and comes out as 0x5412.
  const int bits = ((data << 10) | remainder) ^ 0x5412;
  const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
  // The first copy bends around the upper left finder and skips row 6 and column 6, which belong
  // to the timing patterns.
  for (int i = 0; i <= 5; ++i)
    set(8, i, bit(i));
  set(8, 7, bit(6));
  set(8, 8, bit(7));
  set(7, 8, bit(8));
  for (int i = 9; i < 15; ++i)
    set(14 - i, 8, bit(i));
  // The second copy is split: bits 0 to 7 run left from the right edge in row 8, and bits 8 to 14
  // run down column 8 from row n - 7.
  for (int i = 0; i < 8; ++i)
    set(n - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i)
    set(8, n - 15 + i, bit(i));
  set(8, n - 8, true);
}

}  // namespace

QrEncoder::QrEncoder() = default;

// The length is in bytes for each mode, so a Kanji run counts two per character and is halved.
// Example: 8 digits in group 0 take 4 + 10 header bits, 20 for two full triples and 7 for the
// remaining pair, 41 together.
int QrEncoder::SegmentBits(int mode, int length, int group) {
  const int header = 4 + kCountBits[mode][group];
  switch (mode) {
    case kModeNumeric: {
      static constexpr int kTail[3] = {0, 4, 7};
      return header + 10 * (length / 3) + kTail[length % 3];
    }
    case kModeAlphanumeric:
      return header + 11 * (length / 2) + 6 * (length % 2);
    case kModeByte:
      return header + 8 * length;
    default:
      return header + 13 * (length / 2);
  }
}

bool QrEncoder::Encode(int level, int version, bool auto_extend, int mask, const char* data,
                       int length) {
  // Cleared before the checks so that a failed call leaves no symbol: IsDark then returns false
  // for every position and Penalty returns 0.
  version_ = 0;
  module_count_ = 0;
  run_count_ = 0;
  if (level < kLevelL || level > kLevelH || version < 0 || version > kMaxVersion || mask < -1 ||
      mask > 7 || data == nullptr) {
    return false;
  }
  level_ = level;
  mask_ = mask;
  // Without a positive length the data is read as a null-terminated string. The scan gives up at
  // 7090 bytes, one over the limit, so that an overlong string is refused below instead of being
  // cut short.
  if (length <= 0) {
    length = 0;
    while (length <= kMaxInputBytes && data[length] != '\0')
      ++length;
  }
  if (length == 0 || length > kMaxInputBytes)
    return false;

  const int found = FindVersion(version, reinterpret_cast<const uint8_t*>(data), length);
  // A requested version is a minimum if auto_extend is set; otherwise input that needs a larger
  // one fails.
  if (found == 0 || (version != 0 && found > version && !auto_extend)) {
    run_count_ = 0;
    return false;
  }
  // The search starts at the first version of the requested group, so a request for 8 may find 3.
  // Both are then in the same group, and the runs already written have the right count widths for
  // the larger version.
  version_ = std::max(found, version);
  FinishDataCodewords();
  InterleaveBlocks();
  // 21 modules a side for version 1, and 177 for version 40.
  module_count_ = 4 * version_ + 17;
  BuildMatrix();
  return true;
}

bool QrEncoder::IsDark(int column, int row) const {
  if (column < 0 || row < 0 || column >= module_count_ || row >= module_count_)
    return false;
  return (cells_[column][row] & kDark) != 0;
}

int QrEncoder::FindVersion(int requested, const uint8_t* data, int length) {
  // Each group gets its own segmentation, because the count widths affect both the total and the
  // best split. On success data_ and bits_ are left as built for the group of the returned
  // version, ready for FinishDataCodewords.
  for (int group = requested == 0 ? 0 : GroupOf(requested); group < 3; ++group) {
    if (!BuildSegments(data, length, group))
      continue;
    // A partly used byte takes a whole codeword: 41 bits need 6.
    const int needed = (bits_ + 7) / 8;
    for (int version = kGroupFirst[group]; version <= kGroupLast[group]; ++version) {
      if (DataCodewords(version, level_) >= needed)
        return version;
    }
  }
  return 0;
}

bool QrEncoder::BuildSegments(const uint8_t* data, int length, int group) {
  // AppendBits only sets bits, so whatever an earlier group or call wrote has to go first.
  std::memset(data_, 0, sizeof(data_));
  bits_ = 0;
  if (!ClassifyRuns(data, length)) {
    run_count_ = 0;
    return false;
  }
  // Digits and alphanumeric runs are joined first, and the byte merge then works on the result.
  // Compacting has to come before writing, as WriteRuns goes by slot number and not by the links.
  MergeNumericAlphanumeric(group);
  MergeByte(group);
  CompactRuns();
  WriteRuns(data, group);
  // AppendBits leaves -1 here when the runs did not fit the buffer.
  return bits_ >= 0;
}

// Splits the input into the longest stretches of one mode and links them into a list. For example,
// "AB12c" becomes an alphanumeric run of 2, a numeric run of 2 and a byte run of 1.
bool QrEncoder::ClassifyRuns(const uint8_t* data, int length) {
  run_count_ = 0;
  for (int pos = 0; pos < length;) {
    int mode = ByteMode(data[pos]);
    int width = 1;
    // A pair overrides the mode of its first byte and is consumed whole. Its second byte can be an
    // ASCII letter, as in 0x83 0x41, and would otherwise start a run of its own.
    if (pos + 1 < length && IsKanjiPair(data[pos], data[pos + 1])) {
      mode = kModeKanji;
      width = 2;
    }
    if (run_count_ > 0 && run_mode_[run_count_ - 1] == mode) {
      run_length_[run_count_ - 1] += width;
    } else {
      if (run_count_ == kMaxRuns)
        return false;
      run_mode_[run_count_] = static_cast<uint8_t>(mode);
      run_length_[run_count_] = width;
      ++run_count_;
    }
    pos += width;
  }
  // The merge steps change these links instead of shifting the arrays; -1 marks either end.
  for (int i = 0; i < run_count_; ++i) {
    run_prev_[i] = static_cast<int16_t>(i - 1);
    run_next_[i] = static_cast<int16_t>(i + 1 < run_count_ ? i + 1 : -1);
  }
  return true;
}

int QrEncoder::OwnBits(int run, int group) const {
  return SegmentBits(run_mode_[run], run_length_[run], group);
}

// Runs only ever merge into the run before them, so the first run stays first.
void QrEncoder::AbsorbIntoPrevious(int run) {
  // The run must have a predecessor, since -1 would index in front of the arrays. Only length and
  // links change: the mode of the previous run stays, and the caller sets it where the merged run
  // needs another.
  const int previous = run_prev_[run];
  const int next = run_next_[run];
  run_length_[previous] += run_length_[run];
  run_next_[previous] = static_cast<int16_t>(next);
  if (next >= 0)
    run_prev_[next] = static_cast<int16_t>(previous);
}

void QrEncoder::MergeNumericAlphanumeric(int group) {
  int e = run_count_ > 0 ? 0 : -1;
  // Here p, e, b and c are four neighbours in order, and e and b are the pair to join. Each round
  // either steps forward or removes at least one run, so the loop ends.
  while (e >= 0 && run_next_[e] >= 0) {
    const int b = run_next_[e];
    const int p = run_prev_[e];
    const int c = run_next_[b];
    const int mode_e = run_mode_[e];
    const int mode_b = run_mode_[b];
    const bool pair = (mode_e == kModeNumeric && mode_b == kModeAlphanumeric) ||
                      (mode_e == kModeAlphanumeric && mode_b == kModeNumeric);
    // In group 0, 3 digits and 5 letters cost 24 + 41 = 65 bits apart but 57 as one alphanumeric
    // run, so they are joined. 20 digits and 2 letters cost 81 + 24 = 105 apart and 134 joined, so
    // they stay separate.
    const int joined = SegmentBits(kModeAlphanumeric, run_length_[e] + run_length_[b], group);
    if (!pair || joined >= OwnBits(e, group) + OwnBits(b, group)) {
      e = b;
      continue;
    }
    // 0 marks an alternative that does not apply.
    int front = 0;
    // The alternative is to give e to the byte run before it and leave b alone. It is dropped when
    // keeping that byte run and joining e with b costs less over the same three runs.
    if (p >= 0 && run_mode_[p] == kModeByte) {
      front = SegmentBits(kModeByte, run_length_[p] + run_length_[e], group) + OwnBits(b, group);
      if (SegmentBits(kModeByte, run_length_[p], group) + joined < front)
        front = 0;
    }
    // The mirrored alternative: b goes to the byte run after it and e stays alone.
    int behind = 0;
    if (c >= 0 && run_mode_[c] == kModeByte) {
      behind = SegmentBits(kModeByte, run_length_[b] + run_length_[c], group) + OwnBits(e, group);
      if (SegmentBits(kModeByte, run_length_[c], group) + joined < behind)
        behind = 0;
    }
    if (front == 0 && behind == 0) {
      // Alphanumeric neighbours on both sides are taken in as well: c passes through b into e. If
      // p is alphanumeric, e itself goes into p and the walk goes on after it; otherwise e stays
      // and is tried against its new neighbour.
      if (c >= 0 && run_mode_[c] == kModeAlphanumeric)
        AbsorbIntoPrevious(c);
      run_mode_[e] = kModeAlphanumeric;
      AbsorbIntoPrevious(b);
      if (p >= 0 && run_mode_[p] == kModeAlphanumeric) {
        const int next = run_next_[e];
        AbsorbIntoPrevious(e);
        e = next;
      }
    } else if (behind == 0 || (front != 0 && front < behind)) {
      // The run before is already in byte mode, so its mode needs no change.
      AbsorbIntoPrevious(e);
      e = b;
    } else {
      run_mode_[b] = kModeByte;
      AbsorbIntoPrevious(c);
    }
  }
}

// Turns neighbouring runs into one byte run wherever that is shorter. Lengths are in bytes for
// every mode, so Kanji runs can be merged without conversion.
void QrEncoder::MergeByte(int group) {
  const int header = 4 + kCountBits[kModeByte][group];
  int i = run_count_ > 0 ? 0 : -1;
  while (i >= 0 && run_next_[i] >= 0) {
    const int j = run_next_[i];
    const int p = run_prev_[i];
    const int c = run_next_[j];
    const bool byte_before = p >= 0 && run_mode_[p] == kModeByte;
    const bool byte_after = c >= 0 && run_mode_[c] == kModeByte;
    // A byte run next to the pair would be merged too, and its header saved, hence the
    // subtractions below. In group 0, 3 plain bytes and 2 digits cost 36 + 21 = 57 bits apart and
    // 52 joined; with 6 digits it is 70 against 84, and they stay apart.
    int joined = SegmentBits(kModeByte, run_length_[i] + run_length_[j], group);
    if (byte_before)
      joined -= header;
    if (byte_after)
      joined -= header;
    if (joined >= OwnBits(i, group) + OwnBits(j, group)) {
      i = j;
      continue;
    }
    // The merged run lives in the slot of p from here on, because runs are absorbed backwards
    // only.
    if (byte_before) {
      AbsorbIntoPrevious(i);
      i = p;
    }
    if (byte_after)
      AbsorbIntoPrevious(c);
    run_mode_[i] = kModeByte;
    AbsorbIntoPrevious(j);
    // Goes back one run, since joining the run before may pay off now that this one is in byte
    // mode.
    if (run_prev_[i] >= 0)
      i = run_prev_[i];
  }
}

// Surviving runs keep their order and only move to lower slots.
void QrEncoder::CompactRuns() {
  int count = 0;
  for (int run = run_count_ > 0 ? 0 : -1; run >= 0; run = run_next_[run]) {
    run_mode_[count] = run_mode_[run];
    run_length_[count] = run_length_[run];
    ++count;
  }
  // The links still name the old slots and must not be followed after this; ClassifyRuns sets them
  // afresh.
  run_count_ = count;
}

void QrEncoder::WriteRuns(const uint8_t* data, int group) {
  // The runs cover the input in order and without gaps, so adding up their lengths finds the bytes
  // of each.
  int offset = 0;
  for (int run = 0; run < run_count_; ++run) {
    const int mode = run_mode_[run];
    const int length = run_length_[run];
    AppendBits(kModeIndicator[mode], 4);
    // Kanji counts characters, not bytes.
    AppendBits(mode == kModeKanji ? length / 2 : length, kCountBits[mode][group]);
    WriteRunData(mode, data + offset, length);
    offset += length;
  }
}

void QrEncoder::WriteRunData(int mode, const uint8_t* bytes, int length) {
  int i = 0;
  switch (mode) {
    case kModeNumeric:
      for (; i + 3 <= length; i += 3) {
        // Three digits are written as one number, at most 999, in 10 bits. A remainder of two
        // takes 7 bits and a single digit 4, matching the tail lengths in SegmentBits.
        AppendBits((bytes[i] - '0') * 100 + (bytes[i + 1] - '0') * 10 + (bytes[i + 2] - '0'), 10);
      }
      if (length - i == 2)
        AppendBits((bytes[i] - '0') * 10 + (bytes[i + 1] - '0'), 7);
      if (length - i == 1)
        AppendBits(bytes[i] - '0', 4);
      break;
    case kModeAlphanumeric: {
      const int8_t* value = Alphanumeric().value;
      // "AB" gives 45 * 10 + 11 = 461. A last single character takes 6 bits.
      for (; i + 2 <= length; i += 2)
        AppendBits(45 * value[bytes[i]] + value[bytes[i + 1]], 11);
      if (i < length)
        AppendBits(value[bytes[i]], 6);
      break;
    }
    case kModeByte:
      for (; i < length; ++i)
        AppendBits(bytes[i], 8);
      break;
    default:
      for (; i + 2 <= length; i += 2) {
        // 0x935F minus 0x8140 is 0x121F, and 0x12 * 0xC0 + 0x1F gives 3487.
        int code = ((bytes[i] << 8) | bytes[i + 1]) - 0x8140;
        // 0x1EBC is 0x9FFC - 0x8140, the end of the first range. Anything above it comes from the
        // second range, whose larger offset makes 0xE040 continue at 0x1F00.
        if (code > 0x1EBC)
          code = ((bytes[i] << 8) | bytes[i + 1]) - 0xC140;
        // The highest code, 0xEBBF, becomes 0x2A7F and then 8191, the largest value that 13 bits
        // hold.
        AppendBits((code >> 8) * 0xC0 + (code & 0xFF), 13);
      }
      break;
  }
}

// Writes the low count bits of value, most significant first; the buffer is
// zero-filled beforehand.
void QrEncoder::AppendBits(uint32_t value, int count) {
  // An overflow sticks: once bits_ is -1 later calls do nothing, and BuildSegments needs to check
  // only at the end.
  if (bits_ < 0)
    return;
  if (bits_ + count > kMaxDataBits) {
    bits_ = -1;
    return;
  }
  while (count > 0) {
    const int room = 8 - (bits_ & 7);
    const int take = std::min(count, room);
    // Takes the highest bits not yet written, as many as the current byte has room for. Writing
    // the four bits 1011 with 6 bits of a byte in use puts 10 at its end and 11 at the top of the
    // next.
    const uint32_t chunk = (value >> (count - take)) & ((1u << take) - 1);
    data_[bits_ >> 3] = static_cast<uint8_t>(data_[bits_ >> 3] | (chunk << (room - take)));
    bits_ += take;
    count -= take;
  }
}

void QrEncoder::FinishDataCodewords() {
  const int capacity = DataCodewords(version_, level_);
  // The terminator is four zero bits, or fewer when less room is left. FindVersion made sure that
  // bits_ does not exceed the capacity, so the count cannot be negative.
  AppendBits(0, std::min(4, 8 * capacity - bits_));
  static constexpr uint8_t kPad[2] = {236, 17};
  // Starts at the first untouched byte; the unused bits of a started one are already zero.
  for (int k = (bits_ + 7) / 8, pad = 0; k < capacity; ++k, pad ^= 1)
    data_[k] = kPad[pad];
}

// Remainder of data(x) * x^ec_length divided by the generator, into block_.
void QrEncoder::AddErrorCorrection(const uint8_t* data, int data_length, int ec_length) {
  const GaloisTables& gf = Galois();
  const uint8_t* generator = gf.generator_log[ec_length];
  std::memset(block_, 0, ec_length);
  for (int i = 0; i < data_length; ++i) {
    // Long division as a shift register: block_ holds the running remainder, highest coefficient
    // first, in the same order as generator_log.
    const uint8_t factor = data[i] ^ block_[0];
    std::memmove(block_, block_ + 1, ec_length - 1);
    block_[ec_length - 1] = 0;
    if (factor == 0)
      continue;
    // Offsetting the pointer by the factor's log turns each multiplication into one lookup. Zero
    // was skipped above because it has no log.
    const uint8_t* exp = gf.exp + gf.log[factor];
    for (int k = 0; k < ec_length; ++k)
      block_[k] ^= exp[generator[k]];
  }
}

void QrEncoder::InterleaveBlocks() {
  const int* row = kVersionTable[version_ - 1];
  const int* types = row + kColBlocks + 6 * level_;
  const int short_blocks = types[0];
  const int blocks = short_blocks + types[3];
  const int short_data = types[2];
  // Taken from the first block type, but it serves both: at 5-Q, 33 - 15 and 34 - 16 are both 18.
  const int ec_length = types[1] - types[2];
  const int data_total = row[kColData + level_];
  codeword_count_ = row[kColTotal];
  int offset = 0;
  // Data is cut into consecutive blocks and written out column by column. At 5-Q the blocks begin
  // at 0, 15, 30 and 46, so the first four codewords are data_[0], data_[15], data_[30] and
  // data_[46].
  for (int b = 0; b < blocks; ++b) {
    const int data_length = b < short_blocks ? short_data : short_data + 1;
    for (int i = 0; i < short_data; ++i)
      codewords_[i * blocks + b] = data_[offset + i];
    // The extra codeword of the longer blocks comes after all full columns. At 5-Q these are 15 *
    // 4 = 60 codewords, so blocks 2 and 3 write theirs to 60 and 61.
    if (data_length > short_data)
      codewords_[short_data * blocks + b - short_blocks] = data_[offset + short_data];
    // block_ is reused for the next block, so the result is copied out straight away.
    AddErrorCorrection(data_ + offset, data_length, ec_length);
    for (int i = 0; i < ec_length; ++i)
      codewords_[data_total + i * blocks + b] = block_[i];
    offset += data_length;
  }
}

void QrEncoder::BuildMatrix() {
  // Function patterns go first because PlaceData fills only cells without kFunction, and the masks
  // are scored on the placed data.
  PlaceFunctionPatterns();
  PlaceData();
  if (mask_ < 0)
    mask_ = ChooseMask();
  ApplyMask(mask_);
  PlaceFormatInfo(mask_);
  // From here the flags are gone, so masking again would need the whole matrix rebuilt.
  for (int column = 0; column < module_count_; ++column) {
    for (int row = 0; row < module_count_; ++row)
      cells_[column][row] = (cells_[column][row] & kDark) ? 1 : 0;
  }
}

// Each mask is scored as Penalty() scores the masked matrix with its format
// information, on lanes made once from the unmasked cells. Masks are tried
// from 0 up and only a strictly lower score replaces the best.
int QrEncoder::ChooseMask() const {
  const int n = module_count_;
  Lanes function_rows[kMaxModules], function_columns[kMaxModules];
  Lanes fixed_rows[kMaxModules], fixed_columns[kMaxModules];
  Lanes data_rows[kMaxModules], data_columns[kMaxModules];
  CellsToLanes(cells_, n, kFunction, function_rows, function_columns);
  CellsToLanes(cells_, n, kFunctionDark, fixed_rows, fixed_columns);
  CellsToLanes(cells_, n, kDataBit, data_rows, data_columns);
  Lanes rows[kMaxModules], columns[kMaxModules];
  // The mask tables run to 177 lanes; lanes past the symbol stay clear.
  Lanes valid;
  ValidLanes(n, valid);
  int best_mask = 0;
  int best_score = 0;
  for (int mask = 0; mask < 8; ++mask) {
    const MaskTable& table = Masks();
    for (int k = 0; k < n; ++k) {
      for (int w = 0; w < kLaneWords; ++w) {
        const uint64_t row_flips = table.row_lanes[mask][k % 12][w] & valid[w];
        const uint64_t column_flips = table.column_lanes[mask][k % 12][w] & valid[w];
        // Function modules keep their fixed colour, and only the others take the data bit with the
        // mask applied.
        rows[k][w] = fixed_rows[k][w] | ((data_rows[k][w] ^ row_flips) & ~function_rows[k][w]);
        columns[k][w] =
            fixed_columns[k][w] | ((data_columns[k][w] ^ column_flips) & ~function_columns[k][w]);
      }
    }
    // PlaceFunctionPatterns left the format areas light, so only the dark modules have to be
    // added. The lanes are computed anew for each mask, so nothing remains from the one before.
    ForEachFormatModule(n, level_, mask, [&rows, &columns](int column, int row, bool dark) {
      if (!dark)
        return;
      rows[row][column >> 6] |= 1ull << (column & 63);
      columns[column][row >> 6] |= 1ull << (row & 63);
    });
    const int score = ScoreLanes(rows, columns, n);
    if (mask == 0 || score < best_score) {
      best_score = score;
      best_mask = mask;
    }
  }
  return best_mask;
}

// Replaces the whole cell, including any data or masked bit it had.
void QrEncoder::SetFunction(int column, int row, bool dark) {
  cells_[column][row] = dark ? (kFunction | kFunctionDark) : kFunction;
}

void QrEncoder::PlaceFunctionPatterns() {
  const int n = module_count_;
  std::memset(cells_, 0, sizeof(cells_));
  PlaceFinder(3, 3);
  PlaceFinder(n - 4, 3);
  PlaceFinder(3, n - 4);
  // Format information areas, written once the mask is known.
  for (int i = 0; i <= 8; ++i) {
    SetFunction(8, i, false);
    SetFunction(i, 8, false);
  }
  for (int i = 0; i < 8; ++i) {
    SetFunction(n - 1 - i, 8, false);
    SetFunction(8, n - 1 - i, false);
  }
  PlaceVersionInfo();
  const int* row = kVersionTable[version_ - 1];
  int coordinates[7] = {6};
  // Includes the implied coordinate 6. Version 1 has no others and gets no alignment pattern.
  const int count = 1 + row[kColAlignCount];
  for (int i = 1; i < count; ++i)
    coordinates[i] = row[kColAlign + i - 1];
  if (count > 1) {
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < count; ++j) {
        // Leaves out the three centres that fall on finders: version 7 has coordinates 6, 22 and
        // 38, and 6 of the 9 combinations remain. Timing patterns must not be placed yet, or
        // centres in row or column 6 would be skipped too.
        if (!(cells_[coordinates[i]][coordinates[j]] & kFunction))
          PlaceAlignment(coordinates[i], coordinates[j]);
      }
    }
  }
  // Comes after the format areas because it has to overwrite (6, 8) and (8, 6), which were marked
  // light there.
  for (int i = 8; i <= n - 9; ++i) {
    SetFunction(6, i, i % 2 == 0);
    SetFunction(i, 6, i % 2 == 0);
  }
}

// Finder pattern centred at the module, with its separator.
void QrEncoder::PlaceFinder(int column, int row) {
  for (int dx = -4; dx <= 4; ++dx) {
    for (int dy = -4; dy <= 4; ++dy) {
      const int x = column + dx;
      const int y = row + dy;
      // The separator ring reaches outside the symbol on the two sides where the finder touches
      // its edge.
      if (x < 0 || y < 0 || x >= module_count_ || y >= module_count_)
        continue;
      const int distance = std::max(std::abs(dx), std::abs(dy));
      // From the centre outwards, distances 0 and 1 are dark, 2 is light, 3 is dark and 4 is the
      // light separator.
      SetFunction(x, y, distance != 2 && distance != 4);
    }
  }
}

// A dark centre, a light ring and a dark ring. There is no bounds check, so the centre must lie at
// least two modules from the edge.
void QrEncoder::PlaceAlignment(int column, int row) {
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy)
      SetFunction(column + dx, row + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
  }
}

void QrEncoder::PlaceVersionInfo() {
  if (version_ < 7)
    return;
  // Twelve check bits are computed as for the format information, with another divisor. Version 7
  // leaves the remainder 0xC94, so its 18 bits are 0x7C94.
  int remainder = version_;
  for (int i = 0; i < 12; ++i)
    remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
  const int bits = (version_ << 12) | remainder;
  for (int i = 0; i < 18; ++i) {
    const bool dark = ((bits >> i) & 1) != 0;
    // Two mirrored copies beside the upper right and lower left finders, each three modules by
    // six.
    const int a = module_count_ - 11 + i % 3;
    const int b = i / 3;
    SetFunction(a, b, dark);
    SetFunction(b, a, dark);
  }
}

void QrEncoder::PlaceData() {
  const int n = module_count_;
  const int total_bits = codeword_count_ * 8;
  int bit = 0;
  for (int right = n - 1; right >= 1; right -= 2) {
    // Column 6 is the vertical timing pattern. Skipping it makes the pair after columns 8 and 7
    // columns 5 and 4.
    if (right == 6)
      right = 5;
    // The direction alternates from pair to pair and starts upwards: with n = 21, column 20 goes
    // up and column 18 down.
    const bool upward = ((right + 1) & 2) == 0;
    for (int step = 0; step < n; ++step) {
      const int row = upward ? n - 1 - step : step;
      for (int j = 0; j < 2; ++j) {
        uint8_t& cell = cells_[right - j][row];
        // Some versions have more free modules than bits. Version 2 has 44 * 8 = 352 bits for 359
        // modules, so seven stay 0 and are merely masked.
        if ((cell & kFunction) || bit >= total_bits)
          continue;
        if ((codewords_[bit >> 3] >> (7 - (bit & 7))) & 1)
          cell |= kDataBit;
        ++bit;
      }
    }
  }
}

void QrEncoder::ApplyMask(int mask) {
  const int n = module_count_;
  for (int column = 0; column < n; ++column) {
    const uint64_t* pattern = Masks().column_lanes[mask][column % 12];
    uint8_t* cells = cells_[column];
    for (int row = 0; row < n; ++row) {
      const uint8_t cell = cells[row];
      const uint8_t flip = static_cast<uint8_t>((pattern[row >> 6] >> (row & 63)) & 1);
      // The shifts bring kDataBit and kFunction down to bit 0. On function modules the result is
      // 0, so their colour rests on kFunctionDark alone.
      const uint8_t masked = ((cell >> 1) ^ flip) & ~(cell >> 5) & kMaskedBit;
      cells[row] = static_cast<uint8_t>((cell & ~kMaskedBit) | masked);
    }
  }
}

void QrEncoder::PlaceFormatInfo(int mask) {
  ForEachFormatModule(module_count_, level_, mask,
                      [this](int column, int row, bool dark) { SetFunction(column, row, dark); });
}

int QrEncoder::Penalty() const {
  const int n = module_count_;
  if (n == 0)
    return 0;
  Lanes rows[kMaxModules], columns[kMaxModules];
  // kDark also matches the plain 1 of a finished matrix, so the score can be taken after Encode.
  CellsToLanes(cells_, n, kDark, rows, columns);
  return ScoreLanes(rows, columns, n);
}
