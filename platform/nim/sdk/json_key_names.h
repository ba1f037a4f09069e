#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

// Object keys a reader may keep by address instead of copying: each name is stored
// once for the program's life, so that a value read with them neither allocates nor
// frees its keys, and copies of it share them.
class JsonKeyNames {
public:
  void Add(const std::string& name);
  // The stored name equal to [begin, end), or null.
  const char* Find(const char* begin, const char* end) const;

private:
  // A deque never moves what it holds: the views and the addresses given out stay valid.
  std::deque<std::string> names_;
  std::unordered_set<std::string_view> index_;
};
