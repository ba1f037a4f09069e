#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

// Picture kinds of a transcoded document's pages.
enum DocTransPicType {
  kDocTransPicJpg = 10,
  kDocTransPicPng = 11,
};

// A document's transcoding state; its pages can be fetched once it is done.
enum DocTransState {
  kDocTransPreparing = 1,
  kDocTransConverting = 2,
  kDocTransFailed = 3,
  kDocTransDone = 4,
};

// One document of the transcoding service.
struct DocTransInfo {
  std::string id;
  std::string name;
  int pic_type = 0;
  int state = 0;
  std::string url_prefix;
  int page_num = 0;
  int64_t size = 0;
  std::string source_url;

  static DocTransInfo FromJson(const Json::Value& json);
};

std::vector<DocTransInfo> DocTransListFromJson(const Json::Value& list);

}  // namespace nim
