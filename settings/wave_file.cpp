/*
 * Parses a RIFF WAVE image held in memory and hands out its sound data piece by piece. Open loads
 * a file and passes it to OpenData, which checks the header, finds the format and data chunks and
 * stores the result only once every check has passed. Read then moves through the data by counting
 * down left_, and Close returns all members to the unopened state.
 */
#include "settings/wave_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kWaveHeaderBytes = 12;
constexpr uint32_t kWaveChunkHeaderBytes = 8;
constexpr uint32_t kWaveFormatBytes = 16;

uint32_t WaveU32(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  // The top byte is cast before its shift, because a value of 128 or more would otherwise be
  // shifted into the sign bit of an int.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t WaveU16(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// A chunk inside the RIFF form: where its data starts and how long it is.
struct WaveChunk {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The first chunk of that id within [begin, end), its data within end too.
bool FindWaveChunk(const QByteArray& bytes, uint32_t begin, uint32_t end, const char* id,
                   WaveChunk* chunk) {
  // Positions are 64-bit, so adding a declared size near 4 GiB cannot wrap around and pass the
  // check against end.
  uint64_t at = begin;
  while (at + kWaveChunkHeaderBytes <= end) {
    const char* header = bytes.constData() + at;
    const uint32_t size = WaveU32(header + 4);
    const uint64_t data = at + kWaveChunkHeaderBytes;
    if (data + size > end) {
      return false;
    }
    if (std::memcmp(header, id, 4) == 0) {
      chunk->offset = static_cast<uint32_t>(data);
      chunk->size = size;
      return true;
    }
    // Chunks are padded to an even length: a 5-byte chunk with data at 20 is followed by a header
    // at 26, not 25.
    at = data + size + (size & 1);
  }
  return false;
}

}  // namespace

WaveFile::Result WaveFile::Open(const QString& path) {
  if (path.isEmpty()) {
    return kInvalidArg;
  }
  Close();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
    return kFail;
  }
  return OpenData(file.readAll());
}

WaveFile::Result WaveFile::OpenData(const QByteArray& bytes) {
  Close();
  if (bytes.size() < static_cast<int>(kWaveHeaderBytes) || bytes.size() > kMaxFileBytes ||
      std::memcmp(bytes.constData(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.constData() + 8, "WAVE", 4) != 0) {
    return kFail;
  }
  // The RIFF size leaves out its first 8 bytes, so a 44-byte file declares 36. Bytes after that
  // end are tolerated but not searched.
  const uint64_t riff_end = 8 + static_cast<uint64_t>(WaveU32(bytes.constData() + 4));
  if (riff_end > static_cast<uint64_t>(bytes.size())) {
    return kFail;
  }
  const auto end = static_cast<uint32_t>(riff_end);
  WaveChunk format;
  if (!FindWaveChunk(bytes, kWaveHeaderBytes, end, "fmt ", &format) ||
      format.size < kWaveFormatBytes) {
    return kFail;
  }
  const uint16_t tag = WaveU16(bytes.constData() + format.offset);
  if (tag != kPcmFormat) {
    // Other formats carry a count of extra bytes, which must fit the chunk.
    if (format.size < kWaveFormatBytes + 2 ||
        kWaveFormatBytes + 2 + WaveU16(bytes.constData() + format.offset + kWaveFormatBytes) >
            format.size) {
      return kFail;
    }
  }
  WaveChunk data;
  if (!FindWaveChunk(bytes, kWaveHeaderBytes, end, "data", &data)) {
    return kFail;
  }
  bytes_ = bytes;
  format_tag_ = tag;
  data_offset_ = data.offset;
  data_size_ = data.size;
  left_ = data.size;
  open_ = true;
  return kOk;
}

WaveFile::Result WaveFile::Read(char* buffer, uint32_t size, uint32_t* read) {
  if (!open_) {
    return kNotInitialized;
  }
  if (buffer == nullptr || read == nullptr) {
    return kInvalidArg;
  }
  const uint32_t count = std::min(size, left_);
  // The read position is derived: with 100 data bytes and 40 left, copying starts 60 bytes in. At
  // the end the count is 0 and the result is still kOk.
  std::memcpy(buffer, bytes_.constData() + data_offset_ + (data_size_ - left_), count);
  left_ -= count;
  *read = count;
  return kOk;
}

void WaveFile::Close() {
  bytes_.clear();
  open_ = false;
  format_tag_ = 0;
  data_offset_ = 0;
  data_size_ = 0;
  left_ = 0;
}
