#pragma once

#include <QObject>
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
#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"

// The bill service: six requests whose answers come back as signals on the
// thread that delivers API results; widgets take them through queued
// connections. It keeps the last good general balance.
class BillManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static BillManager& GetInstance();
  // Unix seconds of local midnight on the month's first day; 0 when the
  // calendar cannot hold it.
  static int64_t MakeMonthKey(int year, int month);

  void GetTeaBalance();
  // Returns the request's ticket, which its answer carries; every earlier
  // bill-list ticket is stale from now on.
  uint64_t GetTeaDetailBalance(int64_t gmt_begin, int64_t gmt_end, int offset, int limit);
  void GetTeaExclusiveBalance();
  void GetClassCourseBill(int64_t trade_no);
  void GetOne2OneBill(int64_t trade_no);
  void GetBanner();

  // Whether ticket names the newest bill-list request.
  bool IsCurrentBillTicket(uint64_t ticket) const { return bill_generation_.IsCurrent(ticket); }

signals:
  void SignalGetTeaBalanceEnd(int code, std::u16string msg, const BillBasicInfo& info);
  void SignalGetTeaDetailBalanceEnd(int code, std::u16string msg, const BillDetailInfoVec& bills,
                                    double total, const std::map<int64_t, double>& monthly,
                                    uint64_t ticket);
  void SignalGetTeaExclusiveDetailEnd(int code, std::u16string msg,
                                      const ExclusiveBillInfoVec& accounts);
  void SignalGetClassCourseBillEnd(int code, std::u16string msg, const BillClassCourse& bill);
  void SignalGetOne2OneBillEnd(int code, std::u16string msg, const BillOne2One& bill);
  void SignalGetBannerEnd(int code, std::u16string msg, const std::vector<BillBannerInfo>& banners);

private:
  BillBasicInfo basic_info_;
  RequestGeneration bill_generation_;
};
