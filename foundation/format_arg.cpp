/*
 * Records a text or pointer argument with its type, so the formatter can check it. Texts are not
 * copied, so the source must outlive the FormatArg.
 */
#include "foundation/format_arg.h"

FormatArg::FormatArg(const char* text) : type_(Type::kNarrow), null_text_(text == nullptr) {
  // A string_view must not be built from null, so the view stays empty and null_text_ records the
  // case.
  if (text) {
    narrow_ = text;
  }
}

FormatArg::FormatArg(const std::string& text) : type_(Type::kNarrow), narrow_(text) {}

FormatArg::FormatArg(std::string_view text) : type_(Type::kNarrow), narrow_(text) {}

FormatArg::FormatArg(const char16_t* text) : type_(Type::kWide), null_text_(text == nullptr) {
  if (text) {
    wide_ = text;
  }
}

FormatArg::FormatArg(const std::u16string& text) : type_(Type::kWide), wide_(text) {}

FormatArg::FormatArg(std::u16string_view text) : type_(Type::kWide), wide_(text) {}

FormatArg::FormatArg(const QString& text)
    : type_(Type::kWide),
      wide_(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())) {}

FormatArg::FormatArg(const void* pointer) : type_(Type::kPointer), pointer_(pointer) {}

FormatArg::FormatArg(std::nullptr_t) : type_(Type::kPointer) {}
