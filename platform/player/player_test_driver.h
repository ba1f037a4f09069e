#pragma once

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

// Plays the decoder's side for tests: while installed, every player that opens is
// a scripted one that reports only what the test tells it to. Players are numbered
// in the order they were opened.
class PlayerTestDriver {
public:
  struct Record {
    std::string path;
    int64_t duration_ms = 0;
    int64_t position_ms = 0;
    int plays = 0;
    int pauses = 0;
    std::vector<int64_t> seeks;
    QRect rect;
    bool playing = false;
    bool closed = false;
  };

  static void Install();
  static void Uninstall();

  static int OpenedCount();
  // A copy of what the player was asked; an empty record for an unknown number.
  static Record Get(int index);
  static int Last();

  // Notifications, posted to the player's window as the library would.
  static void Open(int index, int64_t duration_ms);
  static void Fail(int index);
  static void End(int index);
  static void Snapshot(int index);
  // Playback moved on to the position, as the decoder would tell it.
  static void SetPosition(int index, int64_t position_ms);
};
