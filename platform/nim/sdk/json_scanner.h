#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads JSON tokens in place, for the readers that take only the shapes they know
// straight from the bytes. Every member returns false for what it does not take:
// never a verdict on the text, which the caller then leaves to jsoncpp.
class JsonScanner {
public:
  JsonScanner(const char* begin, const char* end) : begin_(begin), at_(begin), end_(end) {}

  bool AtEnd() const { return at_ == end_; }
  // The next byte; only short of the end.
  char Peek() const { return *at_; }
  size_t Offset() const { return static_cast<size_t>(at_ - begin_); }
  void SkipSpaces();
  // Past an opening mark and the spaces after it, with something to follow.
  bool Open();
  // Past a closing mark.
  void Close() { ++at_; }
  // After an item: true with more to come, false at the closing mark or a fault.
  bool Next(char closing, bool* closed);
  // Past the colon after a key and the spaces around it, with a value to follow.
  bool Colon();
  bool Word(const char* word, size_t size);
  // An integer as JSON writes it (no leading zero, fraction or exponent) that fits
  // 64 bits unsigned: its sign and magnitude.
  bool Digits(bool* negative, uint64_t* magnitude);
  // An integer that fits 64 bits signed.
  bool Int64(int64_t* value);
  // The signed value of a sign and magnitude, when it fits.
  static bool Signed(bool negative, uint64_t magnitude, int64_t* value);
  // A text from its opening quote: in place when it has no escape, else decoded into
  // a buffer that the next text reuses.
  bool Text(const char** text_begin, const char** text_end);
  // The members of the object at its opening brace: read(key_begin, key_end) reads each
  // value from just past its colon, and must be done with the key before reading a text.
  template <typename Read>
  bool Members(Read read) {
    if (!Open()) {
      return false;
    }
    if (*at_ == '}') {
      Close();
      return true;
    }
    bool closed = false;
    do {
      const char* key_begin = nullptr;
      const char* key_end = nullptr;
      if (*at_ != '"' || !Text(&key_begin, &key_end) || !Colon() || !read(key_begin, key_end)) {
        return false;
      }
    } while (Next('}', &closed));
    return closed;
  }

private:
  // The rest of a text into scratch_, from its first escape.
  bool Escaped();
  bool Escape();
  bool Hex(uint32_t* code);
  void AppendUtf8(uint32_t code);

  const char* const begin_;
  const char* at_;
  const char* const end_;
  std::string scratch_;
};
