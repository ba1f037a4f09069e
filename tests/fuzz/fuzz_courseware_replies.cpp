// Every courseware reply is read from whatever the service sends: the readers
// never throw or crash, decks never take a local path from the reply, and page
// counts and address lists stay within their bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "courseware/api/courseware_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace CoursewareReplies;

void CheckDeck(const H5DocItemInfo& deck, bool with_urls) {
  Check(deck.local_path.empty());
  Check(deck.page_num >= 0 && deck.page_num <= kMaxPages);
  Check(deck.page_urls.size() == (with_urls ? static_cast<size_t>(deck.page_num) : 0u));
  Check(deck.page_layout == 0 || deck.page_layout == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  for (const H5DocItemInfo& deck : ReadPPTList(result)) {
    CheckDeck(deck, true);
  }
  const H5DocItemInfoMap records = ReadPPTRecords(result);
  Check(result.IsSuccess() || records.empty());
  for (const auto& entry : records) {
    Check(entry.first == entry.second.id);
    CheckDeck(entry.second, false);
  }
  const Json::Value row = result.GetData();
  H5DocItemInfo single;
  if (ParsePPTRecord(row, single)) {
    CheckDeck(single, false);
  }
  for (const CourseVideoItemInfo& video : ReadVideoList(result)) {
    Check(video.local_path.empty() && !video.uploading);
  }
  ReadVideoRegistration(result);
  ReadFolderList(result);
  ReadErrorBookList(result);
  Check(result.IsSuccess() || ReadUploadToken(result).empty());
  ReadErrorBook(result);
  return 0;
}
