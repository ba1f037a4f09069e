#pragma once

#include <functional>
#include <string>

namespace nim {

// File transfers of media messages.
class NOS {
public:
  using DownloadCallback =
      std::function<void(int code, const std::string& file_path, const std::string& call_id,
                         const std::string& res_id)>;

  static void RegDownloadCb(const DownloadCallback& callback,
                            const std::string& json_extension = "");
};

}  // namespace nim
