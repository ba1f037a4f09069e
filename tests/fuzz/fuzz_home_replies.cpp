// The demand list and the banner adverts are read from whatever the service
// sends: the readers never throw or crash, a failed reply gives nothing, the
// demand map holds at most its bound, prices stay finite, and the advert lists
// always have one length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "homepage/api/api_case.h"
#include "service/api_result.h"
#include "shell/main_window/advert_api.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const StudentCaseInfoMap demands = ReadDemandList(result);
  Check(result.code == 0 || demands.empty());
  Check(demands.size() <= kMaxDemandsPerReply);
  for (const auto& [id, demand] : demands) {
    Check(id == demand.demandId && !demand.isNew);
    Check(std::isfinite(demand.priceMin) && std::isfinite(demand.priceMax));
  }
  for (const AdvertKind kind : {AdvertKind::kBanner, AdvertKind::kPop}) {
    const AdvertList adverts = ReadAdverts(result, kind);
    Check(adverts.images.size() == adverts.urls.size());
    Check(result.code == 0 || adverts.images.empty());
  }
  return 0;
}
