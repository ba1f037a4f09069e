#pragma once

#include <cstddef>
#include <cstdint>

// Writes a crash dump line by line into an open file from inside a signal
// handler: no heap, no locks, no stdio. The dump is text ("VEXA-DUMP 1",
// "key: value" lines, one "frame" line per stack frame) and ends with the raw
// bytes of the crashed thread's stack top after a "stack_memory" line.
class CrashDumpWriter {
public:
  explicit CrashDumpWriter(int fd) : fd_(fd) {}

  void Text(const char* text);
  void Hex(uint64_t value);
  void Decimal(int64_t value);
  void End() { Text("\n"); }
  // Copies size bytes at address through the kernel, so an unreadable
  // address fails the write instead of faulting again.
  void RawMemory(uintptr_t address, size_t size);

  // Lower-case hexadecimal without prefix or leading zeros, for file names and arguments.
  static void FormatHex(uint64_t value, char* out, size_t out_size);
  static void FormatDecimal(int64_t value, char* out, size_t out_size);

private:
  void Write(const char* data, size_t size);

  int fd_;
};
