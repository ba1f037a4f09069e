#pragma once

#include <functional>
#include <string>

namespace nim_comp {

// Where the ring's sounds play: one file at a time. The ring owns it and calls
// it on the thread that owns the call window.
class SoundSink {
public:
  virtual ~SoundSink() = default;

  // 0 when the file can be played, else an error code of the sink's own.
  virtual int Open(const std::u16string& path) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool CanPlay() const = 0;
  virtual void SeekToStart() = 0;
  // Runs when a sound has played to its end (not when it was stopped).
  virtual void SetEndedHandler(std::function<void()> handler) = 0;
};

}  // namespace nim_comp
