#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One player's decoding side; lives and is called on the GUI thread only.
class PlayerEngine {
public:
  using Notify = std::function<void(uint32_t code)>;
  // Told each new playback position, so that callers on other threads can read it.
  using PositionSink = std::function<void(int64_t position_ms)>;

  virtual ~PlayerEngine() = default;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Seek(int64_t position_ms) = 0;
  virtual void SetRect(const QRect& rect) = 0;
  virtual int64_t Duration() const = 0;
  virtual int64_t Position() const = 0;
};

// Makes the engine for a file drawn into the window; notify reports to the window.
using PlayerEngineFactory = std::function<std::unique_ptr<PlayerEngine>(
    const std::string& path, QWidget* window, PlayerEngine::Notify notify,
    PlayerEngine::PositionSink position)>;

// Replaces the engine that new players get (the test driver); empty restores the real one.
void SetPlayerEngineFactory(PlayerEngineFactory factory);
