#pragma once

#include <functional>
#include <string>

namespace nim {

// Finished data synchronisations of the IM SDK (2: unread messages, 7: roaming messages).
class DataSync {
public:
  using DataSyncCallback =
      std::function<void(int sync_type, int status, const std::string& data_sync_info)>;

  static void RegCompleteCb(const DataSyncCallback& callback,
                            const std::string& json_extension = "");
};

}  // namespace nim
