#pragma once

#include <string>

// A video handed to the stand-alone player: a local path or remote address, and
// the name shown as the title and the playlist entry.
struct VideoPlayItem {
  std::string url;
  std::u16string name;
};
