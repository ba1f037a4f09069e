/*
 * Sends text, numbers and raw memory to one file descriptor using only stack buffers and a direct
 * system call. All output ends in Write; Hex and Decimal first format into a local buffer through
 * the static Format functions, which also work without a writer.
 */
#include "platform/os/crash_dump_writer.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {

size_t Length(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') {
    ++n;
  }
  return n;
}

}  // namespace

void CrashDumpWriter::Write(const char* data, size_t size) {
  while (size > 0) {
    // The raw system call: a sanitizer's write() would check the stack
    // bytes against its own poisoning and report the dump as a fault.
    const long n = syscall(SYS_write, fd_, data, size);
    // An error drops the rest of this piece; later pieces are still tried.
    if (n <= 0) {
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void CrashDumpWriter::Text(const char* text) { Write(text, Length(text)); }

void CrashDumpWriter::Hex(uint64_t value) {
  char text[20];
  FormatHex(value, text, sizeof(text));
  Text("0x");
  Text(text);
}

void CrashDumpWriter::Decimal(int64_t value) {
  char text[24];
  FormatDecimal(value, text, sizeof(text));
  Text(text);
}

void CrashDumpWriter::RawMemory(uintptr_t address, size_t size) {
  Write(reinterpret_cast<const char*>(address), size);
}

void CrashDumpWriter::FormatHex(uint64_t value, char* out, size_t out_size) {
  char reversed[16];
  size_t n = 0;
  do {
    reversed[n++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0);
  // Digits were produced lowest first: 0x1f gave 'f', '1' and is turned round to "1f". A short
  // buffer loses the low digits but keeps its terminator.
  size_t i = 0;
  for (; i < n && i + 1 < out_size; ++i) {
    out[i] = reversed[n - 1 - i];
  }
  out[i] = '\0';
}

void CrashDumpWriter::FormatDecimal(int64_t value, char* out, size_t out_size) {
  char reversed[20];
  size_t n = 0;
  const bool negative = value < 0;
  // Negating as unsigned keeps the smallest int64_t defined.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t i = 0;
  if (negative && out_size > 1) {
    out[i++] = '-';
  }
  for (size_t k = 0; k < n && i + 1 < out_size; ++k) {
    out[i++] = reversed[n - 1 - k];
  }
  out[i] = '\0';
}
