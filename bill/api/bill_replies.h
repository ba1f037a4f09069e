#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/bill_banner_info.h"
#include "foundation/records/bill_basic_info.h"
#include "foundation/records/bill_class_course.h"
#include "foundation/records/bill_detail_info.h"
#include "foundation/records/bill_one2one.h"
#include "foundation/records/exclusive_bill_info.h"

class ApiResult;

// Turns bill replies into records. A missing member, or one of another type,
// reads as its default; rows that are not objects are skipped; a failed
// reply gives empty lists and zero records.
namespace BillReplies {

using MonthIncomeMap = std::map<int64_t, double>;

// One page of the bill list with the income statistics, in yuan.
struct BillPage {
  BillDetailInfoVec bills;
  double totalIncome = 0.0;
  MonthIncomeMap monthlyIncome;
};

// The service counts income in fen; records hold yuan.
double FenToYuan(double fen);

BillBasicInfo ReadTeaBalance(const ApiResult& result);
BillPage ReadBillPage(const ApiResult& result);
ExclusiveBillInfoVec ReadExclusiveBalances(const ApiResult& result);
// Both bill records carry the requested trade number, failed or not.
BillClassCourse ReadClassCourseBill(const ApiResult& result, int64_t trade_no);
// A reply without members counts as failed: *failed is set, the record stays zero.
BillOne2One ReadOne2OneBill(const ApiResult& result, int64_t trade_no, bool* failed);
std::vector<BillBannerInfo> ReadBanners(const ApiResult& result);
// The "pc" address inside an announcement's link text, which is itself JSON;
// empty for text that is not a JSON object with a text "pc".
std::string BannerLinkOf(const std::string& link_text);

}  // namespace BillReplies
