#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/nim/nim_doc_trans_def.h"

namespace nim {

// The document-transcoding service of the IM SDK.
class DocTrans {
public:
  using DocInfoCallback = std::function<void(int code, const DocTransInfo& info)>;
  using DocInfosCallback =
      std::function<void(int code, int count, const std::vector<DocTransInfo>& infos)>;

  static void RegNotifyCb(const DocInfoCallback& callback, const std::string& json_extension = "");
  // Documents after id ("": from the newest), at most limit of them.
  static void GetInfoList(const std::string& id, int limit, const std::string& json_extension,
                          const DocInfosCallback& callback);
  // The URL of one page; "" when the SDK cannot build one.
  static std::string GetPageUrl(const std::string& url_prefix, int pic_type, int quality, int page);
};

}  // namespace nim
