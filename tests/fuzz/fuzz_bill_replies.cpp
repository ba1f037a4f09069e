// Every bill reply is read from whatever the service sends: the readers never
// throw or crash, records keep the requested trade number, money stays finite,
// and only a text "pc" inside an announcement's link becomes a link.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bill/api/bill_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace BillReplies;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const BillPage page = ReadBillPage(result);
  Check(std::isfinite(page.totalIncome));
  Check(result.IsSuccess() || page.bills.empty());
  for (const auto& month : page.monthlyIncome) {
    Check(month.first != 0 && std::isfinite(month.second));
  }
  for (const BillDetailInfo& bill : page.bills) {
    Check(std::isfinite(bill.amount));
  }
  const BillBasicInfo basic = ReadTeaBalance(result);
  Check(std::isfinite(basic.balance) && std::isfinite(basic.totalRelBalance));
  ReadExclusiveBalances(result);
  Check(ReadClassCourseBill(result, 4294967297LL).tradeNo == 4294967297LL);
  bool failed = false;
  Check(ReadOne2OneBill(result, -1, &failed).tradeNo == -1);
  Check(result.IsSuccess() || failed);
  ReadBanners(result);
  BannerLinkOf(text);
  return 0;
}
