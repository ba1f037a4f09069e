#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <QString>

// One argument of the printf-style formatter, captured with its type so that a
// conversion that does not match its argument never reads the wrong thing.
// Text arguments are views: a FormatArg lives only for the formatting call.
class FormatArg {
public:
  enum class Type { kNone, kSigned, kUnsigned, kDouble, kNarrow, kWide, kPointer };

  FormatArg() = default;

  template <typename T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
  FormatArg(T value) : size_(sizeof(T)) {  // NOLINT: implicit by design
    if constexpr (std::is_enum_v<T>) {
      SetInteger(static_cast<std::underlying_type_t<T>>(value));
    } else {
      SetInteger(value);
    }
  }
  template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FormatArg(T value) : type_(Type::kDouble), double_(static_cast<double>(value)) {}  // NOLINT

  FormatArg(const char* text);            // NOLINT
  FormatArg(const std::string& text);     // NOLINT
  FormatArg(std::string_view text);       // NOLINT
  FormatArg(const char16_t* text);        // NOLINT
  FormatArg(const std::u16string& text);  // NOLINT
  FormatArg(std::u16string_view text);    // NOLINT
  FormatArg(const QString& text);         // NOLINT
  FormatArg(const void* pointer);         // NOLINT
  FormatArg(std::nullptr_t);              // NOLINT

  Type type() const { return type_; }
  // Width of the original integer in bytes (1, 2, 4 or 8).
  size_t size() const { return size_; }
  int64_t signed_value() const { return signed_; }
  uint64_t unsigned_value() const { return unsigned_; }
  double double_value() const { return double_; }
  const void* pointer() const { return pointer_; }
  // A null text pointer gives a null data() with size 0.
  std::string_view narrow() const { return narrow_; }
  std::u16string_view wide() const { return wide_; }
  bool is_null_text() const { return null_text_; }

private:
  template <typename T>
  void SetInteger(T value) {
    if constexpr (std::is_signed_v<T>) {
      type_ = Type::kSigned;
      signed_ = value;
      unsigned_ = static_cast<uint64_t>(static_cast<int64_t>(value));
    } else {
      type_ = Type::kUnsigned;
      unsigned_ = value;
      signed_ = static_cast<int64_t>(static_cast<uint64_t>(value));
    }
  }

  Type type_ = Type::kNone;
  size_t size_ = 0;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double double_ = 0;
  const void* pointer_ = nullptr;
  std::string_view narrow_;
  std::u16string_view wide_;
  bool null_text_ = false;
};
