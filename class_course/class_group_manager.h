#pragma once

#include <atomic>
#include <string>

#include "platform/nbase/weak_callback.h"

// How many buyers a group purchase needs, fetched once at start-up; -1 until
// a successful answer, which is heard on the GUI thread while the manager lives.
class ClassGroupManager : public nbase::SupportWeakCallback {
public:
  static ClassGroupManager& GetInstance();
  // The program uses GetInstance; tests make their own.
  ClassGroupManager() = default;

  void ApiGetGroupConfig();
  void OnGetGroupConfig(int code, const std::u16string& msg, int count);
  // The count in Chinese numerals, or "-" (asking again) while not loaded.
  std::u16string GetGroupCountText();
  // -1 (asking again) while not loaded.
  int GetGroupCount();

private:
  std::atomic<int> groupCount{-1};
};
