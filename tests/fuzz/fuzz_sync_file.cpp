#include <cstddef>
#include <cstdint>
#include <string>

#include "lesson/core/command_text.h"
#include "lesson/core/sync_file.h"

// A synchronisation file and a tag from anywhere: the first byte gives the tag's
// length, the rest is the file. The walk never reads past the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t tag_length = data[0] % 16 < size - 1 ? data[0] % 16 : size - 1;
  const std::string tag(reinterpret_cast<const char*>(data + 1), tag_length);
  const std::string file(reinterpret_cast<const char*>(data + 1 + tag_length),
                         size - 1 - tag_length);
  const std::string joined = SyncFile::JoinRecords(file, tag);
  if (joined.size() > file.size()) {
    __builtin_trap();
  }
  CommonCommandInfoVec records;
  CommandText::Parse(joined, SyncFile::kMaxRecords, &records);
  return 0;
}
