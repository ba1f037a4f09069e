#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/bill_banner_info.h"
#include "foundation/records/bill_basic_info.h"
#include "foundation/records/bill_class_course.h"
#include "foundation/records/bill_detail_info.h"
#include "foundation/records/bill_one2one.h"
#include "foundation/records/exclusive_bill_info.h"

// The bill service's requests. Each callback runs once on the UI-helper thread
// with the result code (0 success), the message and the records read from the
// reply; an empty callback drops the reply.
using TeaBalanceCallback =
    std::function<void(int code, const std::u16string& msg, const BillBasicInfo& info)>;
using TeaDetailBalanceCallback =
    std::function<void(int code, const std::u16string& msg, const BillDetailInfoVec& bills,
                       double total, const std::map<int64_t, double>& monthly)>;
using TeaExclusiveBalanceCallback = std::function<void(int code, const std::u16string& msg,
                                                       const ExclusiveBillInfoVec& accounts)>;
using ClassCourseBillCallback =
    std::function<void(int code, const std::u16string& msg, const BillClassCourse& bill)>;
using One2OneBillCallback =
    std::function<void(int code, const std::u16string& msg, const BillOne2One& bill)>;
using BillBannerCallback = std::function<void(int code, const std::u16string& msg,
                                              const std::vector<BillBannerInfo>& banners)>;

void ApiGetTeaBalance(TeaBalanceCallback callback);
// The month range travels only when both ends are set.
void ApiGetTeaDetailBalance(int64_t gmt_begin, int64_t gmt_end, int offset, int limit,
                            TeaDetailBalanceCallback callback);
void ApiGetTeaExclusiveBalance(TeaExclusiveBalanceCallback callback);
void ApiGetClassCourseBill(int64_t trade_no, ClassCourseBillCallback callback);
// A success without bill members is reported as failed (code -1 when the code was 0).
void ApiGetOne2OneBill(int64_t trade_no, One2OneBillCallback callback);
void ApiGetBillBanner(BillBannerCallback callback);
