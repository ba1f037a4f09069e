#pragma once

#include <cstdint>
#include <string>

namespace zego_sdk {

// One SDK call as the journal shows it: "LoginRoom(r1, 1, Room)"; a null text or
// view is "null", a view its address as a number.
class ZegoCallJournal {
public:
  explicit ZegoCallJournal(const char* name);
  ~ZegoCallJournal();
  ZegoCallJournal(const ZegoCallJournal&) = delete;
  ZegoCallJournal& operator=(const ZegoCallJournal&) = delete;

  ZegoCallJournal& operator<<(const char* text);
  ZegoCallJournal& operator<<(const std::string& text);
  ZegoCallJournal& operator<<(bool value);
  ZegoCallJournal& operator<<(int value);
  ZegoCallJournal& operator<<(unsigned int value);
  ZegoCallJournal& operator<<(int64_t value);
  ZegoCallJournal& operator<<(const void* view);

private:
  void Next();

  std::string line_;
  bool first_ = true;
};

}  // namespace zego_sdk
