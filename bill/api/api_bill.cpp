/*
 * Asks the service for a teacher's balances, bills and announcements, and hands each answer to the
 * caller's callback. Every request follows one path: BillGet builds it, SendApiRequest sends it,
 * and a lambda reads the reply through BillReplies. A failed reply still reaches the callback,
 * with its code and whatever the reader gives for it. The lambdas hold the callback and trade
 * number by value, because the caller's arguments may be gone when the reply comes.
 */
#include "bill/api/api_bill.h"

#include "bill/api/bill_replies.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

using namespace BillReplies;

// Class course and one-to-one bills share this path; only the reader applied to the reply differs,
// so the caller must know which kind a trade number names.
constexpr char kBillPathPrefix[] = "/trade/teacher/bill/";

ApiRequest BillGet(const std::string& path, ApiParams params = {}) {
  ApiRequest request;
  request.path = path;
  request.params = std::move(params);
  return request;
}

// The whole trade number: its low 32 bits alone could name another bill.
std::string BillPath(int64_t trade_no) { return kBillPathPrefix + Int64ToString(trade_no); }

// The pattern must take the code as {0} and the message as {1}, the order in which they are
// appended.
void LogBillFailure(const char16_t* pattern, const ApiResult& result) {
  LOG_LINE(LV_ERR, pattern).AppendInt64(result.code).AppendString(result.GetMsg());
}

std::u16string BillMessageOf(const ApiResult& result) { return UTF8ToUTF16(result.GetMsg()); }

}  // namespace

void ApiGetTeaBalance(TeaBalanceCallback callback) {
  SendApiRequest(BillGet("/account/balance/teacher"), [callback](const ApiResult& result) {
    if (result.code != 0) {
      LogBillFailure(u"Get Tea Balance Failed: {0}, msg: {1}", result);
    }
    if (callback) {
      callback(result.code, BillMessageOf(result), ReadTeaBalance(result));
    }
  });
}

void ApiGetTeaDetailBalance(int64_t gmt_begin, int64_t gmt_end, int offset, int limit,
                            TeaDetailBalanceCallback callback) {
  ApiParams params{{"offset", IntToString(offset)}, {"limit", IntToString(limit)}};
  // With a begin of 1700000000 and an end of 0 neither goes out, and the request carries only
  // offset and limit.
  if (gmt_begin != 0 && gmt_end != 0) {
    params["gmt_begin"] = Int64ToString(gmt_begin);
    params["gmt_end"] = Int64ToString(gmt_end);
  }
  SendApiRequest(BillGet("/trade/v1/teacher/bills", params), [callback](const ApiResult& result) {
    if (result.code != 0) {
      LogBillFailure(u"Get Tea Detail Balance Failed: {0}, msg: {1}", result);
    }
    // The page is local to this lambda and the callback gets references into it, so a receiver
    // must copy what it keeps.
    const BillPage page = ReadBillPage(result);
    if (callback) {
      callback(result.code, BillMessageOf(result), page.bills, page.totalIncome,
               page.monthlyIncome);
    }
  });
}

void ApiGetTeaExclusiveBalance(TeaExclusiveBalanceCallback callback) {
  SendApiRequest(BillGet("/account/rel-accounts/teacher"), [callback](const ApiResult& result) {
    if (result.code != 0) {
      LogBillFailure(u"Get Tea Exclusive Balance Failed: {0}, msg: {1}", result);
    }
    if (callback) {
      callback(result.code, BillMessageOf(result), ReadExclusiveBalances(result));
    }
  });
}

// The trade number goes along to the reader, which stamps it on the bill, and to the log line.
void ApiGetClassCourseBill(int64_t trade_no, ClassCourseBillCallback callback) {
  SendApiRequest(BillGet(BillPath(trade_no)), [trade_no, callback](const ApiResult& result) {
    if (result.code != 0) {
      LOG_LINE(LV_ERR, u"Get Class Course Bill Failed: {0}, msg: {1},trade_no:{2}")
          .AppendInt64(result.code)
          .AppendString(result.GetMsg())
          .AppendInt64(trade_no);
    }
    if (callback) {
      callback(result.code, BillMessageOf(result), ReadClassCourseBill(result, trade_no));
    }
  });
}

void ApiGetOne2OneBill(int64_t trade_no, One2OneBillCallback callback) {
  SendApiRequest(BillGet(BillPath(trade_no)), [trade_no, callback](const ApiResult& result) {
    bool failed = false;
    const BillOne2One bill = ReadOne2OneBill(result, trade_no, &failed);
    // The log shows the service's own code: a success with empty data is logged as 0 while the
    // callback gets -1. A code such as 500 is the same in both.
    if (failed) {
      LogBillFailure(u"Get One2One Course Bill Failed: {0}, msg: {1}", result);
    }
    // An empty success would otherwise fill the window with zeros as if it were the bill.
    const int code = failed && result.code == 0 ? -1 : result.code;
    if (callback) {
      callback(code, BillMessageOf(result), bill);
    }
  });
}

// Unlike the other requests, a failure is not logged here; the callback alone learns of it.
void ApiGetBillBanner(BillBannerCallback callback) {
  SendApiRequest(BillGet("/announce"), [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, BillMessageOf(result), ReadBanners(result));
    }
  });
}
