/*
 * Reads transcoding records from JSON, singly or as a list, with 0 or an empty text for members
 * that are missing or of another type.
 */
#include "platform/nim/nim_doc_trans_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

DocTransInfo DocTransInfo::FromJson(const Json::Value& json) {
  DocTransInfo info;
  info.id = GetString(json, "id");
  info.name = GetString(json, "name");
  info.pic_type = GetInt(json, "pic_type");
  info.state = GetInt(json, "state");
  info.url_prefix = GetString(json, "url_prefix");
  info.page_num = GetInt(json, "page_num");
  // Read as 64 bits: GetInt would turn a size of 3000000000 into its fallback, 0.
  info.size = GetInt64(json, "size");
  info.source_url = GetString(json, "source_url");
  return info;
}

std::vector<DocTransInfo> DocTransListFromJson(const Json::Value& list) {
  std::vector<DocTransInfo> infos;
  if (!list.isArray()) {
    return infos;
  }
  for (const Json::Value& entry : list) {
    // Entries of another type are dropped, but an empty object still adds a record of default
    // values.
    if (entry.isObject()) {
      infos.push_back(DocTransInfo::FromJson(entry));
    }
  }
  return infos;
}

}  // namespace nim
