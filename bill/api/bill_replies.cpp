/*
 * Reads the members of parsed bill replies into plain records. BillDataOf turns a failed reply
 * into a null value, BillMemberOf passes null on and BillRowsOf makes no rows of it, so most
 * readers need no failure branch of their own. Up to the record, everything works by reference or
 * pointer into the ApiResult, which must stay alive and unchanged while a reader runs. The only
 * shared state is one constant null value.
 */
#include "bill/api/bill_replies.h"

#include "bill/month_key.h"
#include "foundation/json_parse.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace BillReplies {

namespace {

using namespace ReplyMembers;

// Static, because the helpers below return references to it that must outlive the call.
const Json::Value& BillNull() {
  static const Json::Value null;
  return null;
}

// The rows of an array that are objects, read in place: a page of thousands of
// bills is not copied.
std::vector<const Json::Value*> BillRowsOf(const Json::Value& array) {
  // The pointers lead into the array itself and hold only as long as it does. An array of two
  // objects and a number gives two rows.
  std::vector<const Json::Value*> rows;
  if (!array.isArray()) {
    return rows;
  }
  rows.reserve(array.size());
  for (const Json::Value& row : array) {
    if (row.isObject()) {
      rows.push_back(&row);
    }
  }
  return rows;
}

// The type check comes first because JsonCpp's [] with a name does not accept an array, number or
// string. On a const object a missing name gives null and adds nothing.
const Json::Value& BillMemberOf(const Json::Value& object, const char* name) {
  return object.isObject() ? object[name] : BillNull();
}

// The data object of a successful reply, or null, without a copy.
const Json::Value& BillDataOf(const ApiResult& result) {
  // Both arms are existing const values, so the result is a reference to one of them; a temporary
  // in either arm would leave it dangling.
  return result.IsSuccess() && result.data.isObject() ? result.data : BillNull();
}

BillDetailInfo ReadBillRow(const Json::Value& row) {
  BillDetailInfo bill;
  bill.execTime = Int64Of(row, "execTime");
  bill.statusDesc = WideOf(row, "statusDesc");
  bill.amount = DoubleOf(row, "amount");
  bill.title = WideOf(row, "title");
  bill.subTitle = WideOf(row, "subTitle");
  // -1 marks a row without a recordId, apart from the default that a recordId of the wrong type
  // gives. isMember needs an object, which BillRowsOf has made sure of.
  bill.recordId = row.isMember("recordId") ? Int64Of(row, "recordId") : -1;
  bill.courseType = TextOf(row, "courseType");
  bill.statusCode = Int32Of(row, "statusCode");
  return bill;
}

}  // namespace

// Dividing by a floating 100 keeps the fen: 12345 gives 123.45.
double FenToYuan(double fen) { return fen / 100.0; }

BillBasicInfo ReadTeaBalance(const ApiResult& result) {
  BillBasicInfo info;
  const Json::Value& data = BillDataOf(result);
  info.balance = DoubleOf(data, "balance");
  info.totalRelBalance = DoubleOf(data, "totalRelBalance");
  info.balanceTips = WideOf(data, "balanceTips");
  info.showTips = BoolOf(data, "showTips");
  return info;
}

BillPage ReadBillPage(const ApiResult& result) {
  BillPage page;
  const Json::Value& data = BillDataOf(result);
  page.totalIncome = FenToYuan(DoubleOf(data, "courseTotalIncome"));
  for (const Json::Value* row_at : BillRowsOf(BillMemberOf(data, "record"))) {
    const Json::Value& row = *row_at;
    page.bills.push_back(ReadBillRow(row));
  }
  for (const Json::Value* month_at : BillRowsOf(BillMemberOf(data, "statistic"))) {
    const Json::Value& month = *month_at;
    // The key depends on the local time zone, so a lookup in monthlyIncome must build its key the
    // same way, as BillManager::MakeMonthKey does.
    const int64_t key = MakeMonthKeyOf(Int32Of(month, "year"), Int32Of(month, "month"));
    // A month the calendar cannot hold matches no bar.
    if (key != 0) {
      // A month listed twice keeps the income of its last row.
      page.monthlyIncome[key] = FenToYuan(DoubleOf(month, "courseMonthlyIncome"));
    }
  }
  return page;
}

ExclusiveBillInfoVec ReadExclusiveBalances(const ApiResult& result) {
  ExclusiveBillInfoVec accounts;
  for (const Json::Value* row_at : BillRowsOf(BillMemberOf(BillDataOf(result), "relAccounts"))) {
    const Json::Value& row = *row_at;
    ExclusiveBillInfo account;
    // Read as signed, held as unsigned: the cast keeps the bits, so -1 would become the largest
    // 64-bit number.
    account.accountId = static_cast<uint64_t>(Int64Of(row, "accountId"));
    account.withdrawing = BoolOf(row, "withdrawing");
    account.balance = DoubleOf(row, "balance");
    account.grade = WideOf(row, "grade");
    account.name = WideOf(row, "name");
    account.province = WideOf(row, "province");
    accounts.push_back(account);
  }
  return accounts;
}

BillClassCourse ReadClassCourseBill(const ApiResult& result, int64_t trade_no) {
  BillClassCourse bill;
  bill.tradeNo = trade_no;
  const Json::Value& data = BillDataOf(result);
  for (const Json::Value* row_at : BillRowsOf(BillMemberOf(data, "listenRecords"))) {
    const Json::Value& row = *row_at;
    BillClassCourseStudent student;
    student.studentName = WideOf(row, "studentName");
    student.totalTime = Int64Of(row, "totalTime");
    student.totalFee = DoubleOf(row, "totalFee");
    bill.listenRecords.push_back(student);
  }
  // Must be read before duration, which is computed from it. A start of 1000 and an end of 4600
  // give 3600; swapped, they give -3600.
  bill.startTime = Int64Of(data, "startTime");
  bill.teacherGet = DoubleOf(data, "teacherGet");
  bill.totalFee = DoubleOf(data, "totalFee");
  // Unsigned arithmetic: hostile times wrap instead of overflowing.
  bill.duration = static_cast<int64_t>(static_cast<uint64_t>(Int64Of(data, "endTime")) -
                                       static_cast<uint64_t>(bill.startTime));
  bill.dealCharge = DoubleOf(data, "dealCharge");
  return bill;
}

BillOne2One ReadOne2OneBill(const ApiResult& result, int64_t trade_no, bool* failed) {
  BillOne2One bill;
  bill.tradeNo = trade_no;
  // Null also when data is not an object, and empty() holds for null as for {}. So code 0 with
  // data [] counts as failed, while a single member of any name is enough to pass.
  const Json::Value& data = BillDataOf(result);
  *failed = result.code != 0 || data.empty();
  if (*failed) {
    return bill;
  }
  bill.totalFee = DoubleOf(data, "totalFee");
  bill.price = DoubleOf(data, "price");
  bill.add_teach_time = Int32Of(data, "add_teach_time");
  bill.createTime = Int64Of(data, "createTime");
  bill.dealCharge = DoubleOf(data, "dealCharge");
  bill.dealType = WideOf(data, "dealType");
  bill.teacherGet = DoubleOf(data, "teacherGet");
  return bill;
}

std::vector<BillBannerInfo> ReadBanners(const ApiResult& result) {
  std::vector<BillBannerInfo> banners;
  // The announcements are the data array itself.
  const Json::Value& data = result.IsSuccess() ? result.data : BillNull();
  // The array check happens in BillRowsOf; BillDataOf cannot serve here, since it lets only
  // objects through.
  for (const Json::Value* row_at : BillRowsOf(data)) {
    const Json::Value& row = *row_at;
    BillBannerInfo banner;
    banner.content = WideOf(row, "content");
    banner.showType = Int32Of(row, "showType");
    banner.link = BannerLinkOf(TextOf(row, "link"));
    banners.push_back(banner);
  }
  return banners;
}

std::string BannerLinkOf(const std::string& link_text) {
  // A local, non-const value: asking it for a missing "pc" adds a null member, which fails
  // isString and touches nothing outside this function.
  Json::Value link;
  if (link_text.empty() || !ParseJson(link_text, &link)) {
    return std::string();
  }
  // Only a text address counts; a number is no link.
  return link.isObject() && link["pc"].isString() ? link["pc"].asString() : std::string();
}

}  // namespace BillReplies
