#include "foundation/secret_mask.h"

#include <algorithm>
#include <cctype>

namespace {

enum class NameForm { kBare, kQuoted, kEscapedQuoted };

// Whether a position lies inside a JSON string, followed byte by byte.
class StringState {
public:
  void Step(char c) {
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      inString_ = !inString_;
    }
  }
  bool InString() const { return inString_; }

private:
  bool inString_ = false;
  bool escaped_ = false;
};

bool IsNameByte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '%';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Lower case with %XX escapes decoded; a broken escape stays as it is.
std::string PlainName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 &&
        HexValue(name[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
      i += 2;
    } else {
      out += name[i];
    }
  }
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsSecretName(const std::string& name) {
  const std::string plain = PlainName(name);
  for (const char* word : {"token", "auth", "password", "pwd", "secret", "key"}) {
    if (plain.find(word) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The name just before the separator at end: blanks, an optional closing quote
// (escaped when the member sits inside a JSON string), then name bytes.
std::string NameBefore(const std::string& text, size_t end, NameForm& form) {
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
    --end;
  }
  form = NameForm::kBare;
  if (end > 0 && text[end - 1] == '"') {
    --end;
    form = NameForm::kQuoted;
    if (end > 0 && text[end - 1] == '\\') {
      --end;
      form = NameForm::kEscapedQuoted;
    }
  }
  size_t begin = end;
  while (begin > 0 && IsNameByte(static_cast<unsigned char>(text[begin - 1]))) {
    --begin;
  }
  return text.substr(begin, end - begin);
}

// End (one past the closing quote) of the JSON string opening at begin.
size_t QuotedEnd(const std::string& text, size_t begin) {
  size_t i = begin + 1;
  while (i < text.size() && text[i] != '"') {
    i += text[i] == '\\' ? 2 : 1;
  }
  return std::min(i + 1, text.size());
}

// End of a JSON string written escaped inside another one, opening with \" at begin:
// read through one level of escapes, it ends at its first unescaped quote.
size_t EscapedQuotedEnd(const std::string& text, size_t begin) {
  bool innerEscaped = false;
  size_t i = begin + 2;
  while (i < text.size()) {
    const bool outerEscape = text[i] == '\\' && i + 1 < text.size();
    const char inner = outerEscape ? text[i + 1] : text[i];
    const size_t next = i + (outerEscape ? 2 : 1);
    if (innerEscaped) {
      innerEscaped = false;
    } else if (inner == '\\') {
      innerEscaped = true;
    } else if (inner == '"') {
      return next;
    }
    i = next;
  }
  return text.size();
}

size_t BareEnd(const std::string& text, size_t begin, const char* stops) {
  const size_t end = text.find_first_of(stops, begin);
  return end == std::string::npos ? text.size() : end;
}

// Where the value starting at begin ends, or npos when it is not masked (a
// nested object or array keeps its own members' masking).
size_t ValueEnd(const std::string& text, size_t begin, char separator, NameForm form,
                bool inString) {
  if (text.compare(begin, 2, "\\\"") == 0) {
    return EscapedQuotedEnd(text, begin);
  }
  if (begin < text.size() && text[begin] == '"') {
    return QuotedEnd(text, begin);
  }
  if (separator == '=') {
    return BareEnd(text, begin, "& \t\r\n\"\\;");
  }
  if (form != NameForm::kBare) {
    if (begin < text.size() && (text[begin] == '{' || text[begin] == '[')) {
      return std::string::npos;
    }
    return BareEnd(text, begin, ",}] \t\r\n\"\\");
  }
  return BareEnd(text, begin, inString ? "\r\n\"" : "\r\n");
}

std::string Masked(const std::string& text, size_t begin) {
  if (text.compare(begin, 2, "\\\"") == 0) {
    return "\\\"***\\\"";
  }
  return begin < text.size() && text[begin] == '"' ? "\"***\"" : "***";
}

}  // namespace

std::string MaskSecrets(const std::string& text) {
  std::string out;
  StringState state;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    const bool inString = state.InString();
    out += c;
    state.Step(c);
    NameForm form = NameForm::kBare;
    if ((c != '=' && c != ':') || !IsSecretName(NameBefore(text, i - 1, form))) {
      continue;
    }
    size_t begin = i;
    while (c == ':' && begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) {
      ++begin;
    }
    const size_t end = ValueEnd(text, begin, c, form, inString);
    if (end == std::string::npos) {
      continue;
    }
    out.append(text, i, begin - i);
    out += Masked(text, begin);
    for (size_t j = i; j < end; ++j) {
      state.Step(text[j]);
    }
    i = end;
  }
  return out;
}
