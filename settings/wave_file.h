#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Reads the sound data of a RIFF WAVE file. Every size the file declares is
// checked against the file itself, so a broken file fails to open instead of
// being read past its end.
class WaveFile {
public:
  enum Result { kOk = 0, kInvalidArg, kFail, kOutOfMemory, kNotInitialized };

  static constexpr uint16_t kPcmFormat = 1;
  // The largest file read at all.
  static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

  Result Open(const QString& path);
  // Parses a whole file held in memory.
  Result OpenData(const QByteArray& bytes);
  // Copies up to size bytes of the sound data that are left.
  Result Read(char* buffer, uint32_t size, uint32_t* read);
  void Close();
  // The size of the sound data in bytes.
  uint32_t GetSize() const { return data_size_; }
  uint16_t GetFormatTag() const { return format_tag_; }

private:
  QByteArray bytes_;
  bool open_ = false;
  uint16_t format_tag_ = 0;
  uint32_t data_offset_ = 0;
  uint32_t data_size_ = 0;
  uint32_t left_ = 0;
};
