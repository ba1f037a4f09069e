#ifndef FOUNDATION_QR_ENCODER_H_
#define FOUNDATION_QR_ENCODER_H_

#include <cstdint>

// Encoder of QR Code Model 2 symbols (ISO/IEC 18004): versions 1-40, levels
// L/M/Q/H, numeric, alphanumeric, 8-bit byte and Kanji modes. All storage is
// fixed and sized for version 40, so one object encodes any symbol without
// allocating.
class QrEncoder {
public:
  // Error-correction levels in this index order.
  static constexpr int kLevelL = 0;
  static constexpr int kLevelM = 1;
  static constexpr int kLevelQ = 2;
  static constexpr int kLevelH = 3;

  static constexpr int kModeNumeric = 0;
  static constexpr int kModeAlphanumeric = 1;
  static constexpr int kModeByte = 2;
  static constexpr int kModeKanji = 3;

  static constexpr int kMaxVersion = 40;
  static constexpr int kMaxModules = 4 * kMaxVersion + 17;
  static constexpr int kMaxDataBytes = 2956;  // data capacity of version 40-L
  static constexpr int kMaxDataBits = kMaxDataBytes * 8;
  static constexpr int kMaxRuns = 2956;
  static constexpr int kMaxCodewords = 3706;
  static constexpr int kMaxBlockBytes = 153;

  QrEncoder();

  // level 0-3; version 0 = automatic, else 1-40; mask -1 = automatic, else
  // 0-7; length <= 0 means up to the first NUL byte.
  bool Encode(int level, int version, bool auto_extend, int mask, const char* data, int length);

  int GetLevel() const { return level_; }
  int GetVersion() const { return version_; }
  int GetModuleCount() const { return module_count_; }
  int GetMask() const { return mask_; }
  // After a successful Encode: whether the module is dark.
  bool IsDark(int column, int row) const;

  // Segments of the last bit stream, in order.
  int GetRunCount() const { return run_count_; }
  int GetRunMode(int index) const { return run_mode_[index]; }
  int GetRunLength(int index) const { return run_length_[index]; }

  // Penalty score of the matrix as it stands (masked cells or final modules).
  int Penalty() const;

  // Bits of one segment of the mode and input byte count in version group
  // 0 (1-9), 1 (10-26) or 2 (27-40), header included.
  static int SegmentBits(int mode, int length, int group);

private:
  int FindVersion(int requested, const uint8_t* data, int length);
  bool BuildSegments(const uint8_t* data, int length, int group);
  bool ClassifyRuns(const uint8_t* data, int length);
  void MergeNumericAlphanumeric(int group);
  void MergeByte(int group);
  void AbsorbIntoPrevious(int run);
  int OwnBits(int run, int group) const;
  void CompactRuns();
  void WriteRuns(const uint8_t* data, int group);
  void WriteRunData(int mode, const uint8_t* bytes, int length);
  void AppendBits(uint32_t value, int count);
  void FinishDataCodewords();
  void AddErrorCorrection(const uint8_t* data, int data_length, int ec_length);
  void InterleaveBlocks();
  void BuildMatrix();
  void PlaceFunctionPatterns();
  void PlaceFinder(int column, int row);
  void PlaceAlignment(int column, int row);
  void PlaceVersionInfo();
  void PlaceData();
  int ChooseMask() const;
  void ApplyMask(int mask);
  void PlaceFormatInfo(int mask);
  void SetFunction(int column, int row, bool dark);

  int level_ = 0;
  int version_ = 0;
  int module_count_ = 0;
  int mask_ = -1;

  uint8_t data_[kMaxDataBytes];
  int bits_ = 0;

  int run_count_ = 0;
  uint8_t run_mode_[kMaxRuns];
  int run_length_[kMaxRuns];
  // Runs are merged as a linked list while the stream is optimised.
  int16_t run_prev_[kMaxRuns];
  int16_t run_next_[kMaxRuns];

  uint8_t codewords_[kMaxCodewords];
  int codeword_count_ = 0;
  uint8_t block_[kMaxBlockBytes];

  // [column][row]; flags while building, 1/0 once the mask is chosen.
  uint8_t cells_[kMaxModules][kMaxModules];
};

#endif  // FOUNDATION_QR_ENCODER_H_
