#pragma once

// Lets a test reach what the HTTP tools would otherwise take minutes to show.
class NimHttpTestDriver {
public:
  // Shortens the low-speed window of every request that starts from now on to at most
  // this many seconds; 0 gives each request the window it asked for.
  static void SetLowSpeedTimeCap(int seconds);
  // Shortens the overall deadline of every request that has one and starts from now
  // on to at most this many milliseconds; 0 gives each request its own deadline.
  static void SetTimeoutCap(int milliseconds);
};
