// Every teacher homepage reply is read from whatever the service sends: the
// readers never throw or crash, lists stay within their bound, and a failed
// reply gives empty records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "homepage/api/homepage_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace HomepageReplies;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const TeacherBasicInfo detail = ReadScholarDetail(result);
  Check(detail.successCases.size() <= kMaxEntries);
  Check(detail.teachingResultPics.size() <= kMaxEntries);
  Check(detail.teachingShowVideos.size() <= kMaxEntries);
  const BaseEvaluationInfo appraisals = ReadAppraiseList(result);
  Check(appraisals.appraiseList.size() <= kMaxEntries);
  const std::string frame = ReadVideoPic(result);
  if (!result.IsSuccess()) {
    Check(detail.name.empty() && detail.successCases.empty() && appraisals.all == 0 &&
          frame.empty());
  }
  return 0;
}
