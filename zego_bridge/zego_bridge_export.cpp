#include "zego_bridge/zego_live_room_imp.h"

// The library's one visible symbol; everything else is built hidden.
extern "C" __attribute__((visibility("default"))) IZegoLiveRoom* CreateZegoLiveRoomExportObj() {
  return new ZegoLiveRoomImp();
}
