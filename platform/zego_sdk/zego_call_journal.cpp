/*
 * Builds one journal line over the life of an object: the constructor writes the name, each <<
 * adds an argument, and the destructor closes the bracket and hands the line to the engine. A call
 * is therefore noted when its journal object ends, not when it begins.
 */
#include "platform/zego_sdk/zego_call_journal.h"

#include <utility>

#include "platform/zego_sdk/zego_engine.h"

namespace zego_sdk {

ZegoCallJournal::ZegoCallJournal(const char* name) : line_(std::string(name) + "(") {}

// Note takes the engine's lock_, which is not recursive, so a journal object must not end while
// that lock is held.
ZegoCallJournal::~ZegoCallJournal() { ZegoEngine::Get().Note(std::move(line_) + ")"); }

void ZegoCallJournal::Next() {
  if (!first_) {
    line_ += ", ";
  }
  first_ = false;
}

ZegoCallJournal& ZegoCallJournal::operator<<(const char* text) {
  Next();
  line_ += text == nullptr ? "null" : text;
  return *this;
}

ZegoCallJournal& ZegoCallJournal::operator<<(const std::string& text) {
  // Goes through c_str(), so a text is cut at an embedded null.
  return *this << text.c_str();
}

ZegoCallJournal& ZegoCallJournal::operator<<(bool value) {
  Next();
  line_ += value ? "true" : "false";
  return *this;
}

ZegoCallJournal& ZegoCallJournal::operator<<(int value) {
  return *this << static_cast<int64_t>(value);
}

ZegoCallJournal& ZegoCallJournal::operator<<(unsigned int value) {
  return *this << static_cast<int64_t>(value);
}

ZegoCallJournal& ZegoCallJournal::operator<<(int64_t value) {
  Next();
  line_ += std::to_string(value);
  return *this;
}

ZegoCallJournal& ZegoCallJournal::operator<<(const void* view) {
  Next();
  line_ += view == nullptr ? "null" : std::to_string(reinterpret_cast<uintptr_t>(view));
  return *this;
}

}  // namespace zego_sdk
