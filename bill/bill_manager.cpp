/*
 * Passes bill requests to the API functions and emits each answer as a signal. The lambdas capture
 * a bare this and are wrapped by ToWeakCallback, which a new request should do too. Two things
 * outlast a call: the cached balance and the generation that numbers bill-list requests.
 */
#include "bill/bill_manager.h"

#include "bill/api/api_bill.h"
#include "bill/month_key.h"

// Built on the first call, which C++ makes safe from several threads, and destroyed at program
// exit.
BillManager& BillManager::GetInstance() {
  static BillManager manager;
  return manager;
}

int64_t BillManager::MakeMonthKey(int year, int month) { return MakeMonthKeyOf(year, month); }

void BillManager::GetTeaBalance() {
  ApiGetTeaBalance(ToWeakCallback(
      [this](int code, const std::u16string& msg, const BillBasicInfo& info) {
        // Only the API thread touches the cache.
        if (code == 0) {
          basic_info_ = info;
        }
        // Sends the cache, not info: after a failure receivers get the error code with the last
        // good balance, or a default record if none came yet.
        emit SignalGetTeaBalanceEnd(code, msg, basic_info_);
      }));
}

uint64_t BillManager::GetTeaDetailBalance(int64_t gmt_begin, int64_t gmt_end, int offset,
                                          int limit) {
  // Taken before sending, so the answer cannot come before its ticket is current.
  const uint64_t ticket = bill_generation_.Next();
  ApiGetTeaDetailBalance(
      gmt_begin, gmt_end, offset, limit,
      ToWeakCallback([this, ticket](int code, const std::u16string& msg,
                                    const BillDetailInfoVec& bills, double total,
                                    const std::map<int64_t, double>& monthly) {
        // Stale answers are emitted too. After requests A and B, A's answer still arrives, and the
        // receiver must drop it when IsCurrentBillTicket is false.
        emit SignalGetTeaDetailBalanceEnd(code, msg, bills, total, monthly, ticket);
      }));
  return ticket;
}

void BillManager::GetTeaExclusiveBalance() {
  ApiGetTeaExclusiveBalance(ToWeakCallback(
      [this](int code, const std::u16string& msg, const ExclusiveBillInfoVec& accounts) {
        emit SignalGetTeaExclusiveDetailEnd(code, msg, accounts);
      }));
}

// Has no ticket; the bill's tradeNo, set even on failure, tells which request was answered.
void BillManager::GetClassCourseBill(int64_t trade_no) {
  ApiGetClassCourseBill(
      trade_no, ToWeakCallback([this](int code, const std::u16string& msg,
                                      const BillClassCourse& bill) {
        emit SignalGetClassCourseBillEnd(code, msg, bill);
      }));
}

void BillManager::GetOne2OneBill(int64_t trade_no) {
  ApiGetOne2OneBill(trade_no, ToWeakCallback([this](int code, const std::u16string& msg,
                                                    const BillOne2One& bill) {
                      emit SignalGetOne2OneBillEnd(code, msg, bill);
                    }));
}

void BillManager::GetBanner() {
  ApiGetBillBanner(ToWeakCallback(
      [this](int code, const std::u16string& msg, const std::vector<BillBannerInfo>& banners) {
        emit SignalGetBannerEnd(code, msg, banners);
      }));
}
