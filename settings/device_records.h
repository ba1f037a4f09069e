#pragma once

#include <string>

// One entry of a detector's device list: the name shown to the teacher and the
// id the engine knows the device by, both UTF-8.
struct DeviceInfo {
  std::string name;
  std::string id;
};

// The device an engine uses: its position in the detector's list and its id;
// index 0 and an empty id when it was not found.
struct CurrentDevice {
  int index = 0;
  std::string id;
};
