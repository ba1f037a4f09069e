/*
 * Replaces a sound sink in tests: it plays nothing and appends a word for each request to a list
 * the test owns, so the test can check their order.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "im/service/ring/sound_sink.h"

namespace nim_comp {

// Records what the ring asked of it; a test ends a sound with End().
class FakeSink : public nim_comp::SoundSink {
public:
  // The list is not owned and must outlive the sink.
  explicit FakeSink(std::vector<std::string>* calls) : calls_(calls) {}

  int Open(const std::u16string& path) override {
    opened_ = path;
    // Something must precede the extension: "a.wav" opens, while ".wav" alone fails with 263.
    const bool is_sound = path.size() > 4 && path.compare(path.size() - 4, 4, u".wav") == 0;
    calls_->push_back(is_sound ? "open" : "open-failed");
    return is_sound ? 0 : 263;
  }
  void Play() override { calls_->push_back("play"); }
  void Stop() override { calls_->push_back("stop"); }
  void Close() override {
    calls_->push_back("close");
    opened_.clear();
  }
  bool CanPlay() const override { return !opened_.empty(); }
  void SeekToStart() override { calls_->push_back("seek"); }
  void SetEndedHandler(std::function<void()> handler) override { ended_ = std::move(handler); }

  // Needs a handler set before, since calling an empty std::function throws.
  void End() { ended_(); }
  std::u16string opened_;

private:
  std::vector<std::string>* calls_;
  std::function<void()> ended_;
};

}  // namespace nim_comp
