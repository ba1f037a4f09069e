// The demand list and the banner adverts are read from whatever the service
// sends: the readers never throw or crash, a failed reply gives nothing, the
// demand map holds at most its bound, prices stay finite, and the advert lists
// always have one length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "homepage/api/api_case.h"
#include "service/api_result.h"
#include "shell/main_window/advert_api.h"

namespace {

void HomeCheck(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const StudentCaseInfoMap demands = ReadDemandList(result);
  HomeCheck(result.code == 0 || demands.empty());
  HomeCheck(demands.size() <= kMaxDemandsPerReply);
  for (const auto& [id, demand] : demands) {
    HomeCheck(id == demand.demandId && !demand.isNew);
    HomeCheck(std::isfinite(demand.priceMin) && std::isfinite(demand.priceMax));
  }
  for (const AdvertKind kind : {AdvertKind::kBanner, AdvertKind::kPop}) {
    const AdvertList adverts = ReadAdverts(result, kind);
    HomeCheck(adverts.images.size() == adverts.urls.size());
    HomeCheck(result.code == 0 || adverts.images.empty());
  }
  return 0;
}
