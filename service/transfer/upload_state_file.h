#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The resumable-upload state of one block, as kept in the ".progress" file.
struct UploadBlockState {
  bool hasCtx = false;
  std::string host;
  std::string ctx;
  std::string checksum;
  uint32_t crc32 = 0;
  uint32_t offset = 0;
};

// The ".key" and ".progress" files: compact JSON followed by one zero byte, members
// in a fixed order, blocks without a context written as nulls and zeros.
class UploadStateFile {
public:
  static std::string KeyFileText(const std::string& key);
  // The "key" text member; false when the text does not parse or has none.
  static bool ParseKeyFile(const std::string& text, std::string& key);

  static std::string ProgressFileText(const std::vector<UploadBlockState>& blocks);
  // At most block_count items; false when the text is not a JSON array.
  static bool ParseProgressFile(const std::string& text, size_t block_count,
                                std::vector<UploadBlockState>& blocks);
};
