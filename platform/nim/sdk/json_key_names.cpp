#include "json_key_names.h"

void JsonKeyNames::Add(const std::string& name) {
  // A name with a NUL would be cut short where it is read back by address.
  if (name.find('\0') != std::string::npos ||
      Find(name.data(), name.data() + name.size()) != nullptr) {
    return;
  }
  names_.push_back(name);
  index_.insert(names_.back());
}

const char* JsonKeyNames::Find(const char* begin, const char* end) const {
  const auto found = index_.find(std::string_view(begin, static_cast<size_t>(end - begin)));
  return found != index_.end() ? found->data() : nullptr;
}
