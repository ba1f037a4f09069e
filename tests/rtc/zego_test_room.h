#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "zego_bridge/zego_live_room_imp.h"

// The bridge manager over a live room of this process, with the UI-helper thread
// running, so the managers meet the SDK stand-in as they would the library.
class ZegoTestRoom : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // True once the SDK's events and what the UI-helper thread made of them have run.
  bool Settle();
  void Mark();
  // The SDK calls since the mark.
  std::vector<std::string> Since() const;
  // The calls since the mark whose text starts with the prefix.
  std::vector<std::string> SinceStartingWith(const std::string& prefix) const;
  bool WaitForCall(const std::string& call) const;

  BaseThreadManager threads_;
  ZegoLiveRoomImp live_room_;
  size_t mark_ = 0;
};
