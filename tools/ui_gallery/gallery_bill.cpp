/*
 * Builds four gallery pages for teacher bills: the bill list page and three detail windows. The
 * list page goes through its own request path: a temporary sender records each request and its
 * callback, and GalleryBillAnswer then supplies a canned result for every recorded path. The
 * detail windows skip the service and get filled structs directly. All times hang on one fixed
 * clock value, so the pages look the same on every run.
 */
#include <json/value.h>

#include <vector>

#include "bill/bill_manager.h"
#include "bill/ui/bill_main_form_ex.h"
#include "bill/ui/class_course_bill_form_ex.h"
#include "bill/ui/exclusive_bill_form_ex.h"
#include "bill/ui/one2one_bill_form_ex.h"
#include "gallery.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

// 2026-03-15 12:00 +08:00.
constexpr int64_t kGalleryBillNow = 1773547200;

// Code 0 together with parsed set marks the result as a good answer.
ApiResult GallerySuccess(const Json::Value& data) {
  ApiResult result;
  result.code = 0;
  result.parsed = true;
  result.data = data;
  return result;
}

// Kinds repeat every 3 rows and statuses every 4, so the 12 rows show each pairing of the two
// exactly once.
Json::Value GalleryBills() {
  const char* const kinds[] = {"online-course", "class-course", "withdraw"};
  const char* const titles[] = {"初二数学", "高一物理班课", "提现"};
  const char* const subtitles[] = {"林小雨", "第3讲", "银行卡"};
  const char* const statuses[] = {"待结算", "已到账", "已退款", "处理中"};
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < 12; ++i) {
    Json::Value row(Json::objectValue);
    // Ids start above 2^32, so a page that cut them to 32 bits would show or send a different
    // number.
    row["recordId"] = Json::Int64(4294968296LL + i);
    // The product is computed in 64 bits; rows step back four days each, so row 11 lies 44 days
    // before the first.
    row["execTime"] = Json::Int64(kGalleryBillNow - int64_t{i} * 4 * 86400);
    // Withdrawals are negative: rows 0, 1 and 2 give 120.5, 130.5 and -500.
    row["amount"] = i % 3 == 2 ? -500.0 : 120.5 + i * 10;
    row["courseType"] = kinds[i % 3];
    row["title"] = titles[i % 3];
    row["subTitle"] = subtitles[i % 3];
    row["statusCode"] = i % 4;
    row["statusDesc"] = statuses[i % 4];
    rows.append(row);
  }
  return rows;
}

// What the service would answer each bill request with.
ApiResult GalleryBillAnswer(const std::string& path) {
  // A path matched by no branch below still gets a success, with an empty object as data.
  Json::Value data(Json::objectValue);
  if (path == "/account/balance/teacher") {
    data["balance"] = 3268.45;
    data["totalRelBalance"] = 1520.3;
    data["showTips"] = true;
    data["balanceTips"] = "每周二结算上周已到账的收入";
  } else if (path == "/trade/v1/teacher/bills") {
    data["record"] = GalleryBills();
    data["courseTotalIncome"] = 2846050;
    for (const int month : {2, 3}) {
      Json::Value statistic(Json::objectValue);
      statistic["year"] = 2026;
      statistic["month"] = month;
      statistic["courseMonthlyIncome"] = month * 31025;
      // The first append turns the missing member into an array, so it needs no setup.
      data["statistic"].append(statistic);
    }
  } else if (path == "/announce") {
    Json::Value note(Json::objectValue);
    note["content"] = "暑期班课报名已开启，名额有限，点击查看详细规则和结算说明";
    note["link"] = R"({"pc": "https://service.test/pages/advert.html"})";
    // This answer is a list at the top level, so the object made above is replaced.
    data = Json::Value(Json::arrayValue);
    data.append(note);
  }
  return GallerySuccess(data);
}

// The page after its requests were answered, balances counted up.
QWidget* MakeBillPage() {
  std::vector<std::pair<std::string, ApiResultCallback>> sent;
  // The sender holds a reference to the local list, so it must be replaced before this function
  // returns.
  SetApiRequestSender([&sent](const ApiRequest& request, const ApiResultCallback& callback) {
    sent.emplace_back(request.path, callback);
  });
  auto* page = new BillMainFormEx;
  page->resize(830, 760);
  // The clock is fixed before Reload, so nothing loaded there depends on the real date.
  page->SetNowSeconds([] { return kGalleryBillNow; });
  page->Reload();
  // Replaced before the answers go out: a callback that sends again cannot grow the list while the
  // loop below walks it.
  SetApiRequestSender({});
  for (const auto& request : sent) {
    request.second(GalleryBillAnswer(request.first));
  }
  return page;
}

QWidget* MakeOne2OneBill() {
  auto* window = new One2OneBillFormEx(4294968296LL);
  window->InitWindow();
  window->SetTitle(u"初二数学", u"林小雨");
  BillOne2One bill;
  bill.tradeNo = 4294968296LL;
  // The sums agree: 150.63 less the charge of 30.13 leaves 120.50, the amount of the list's first
  // row.
  bill.teacherGet = 120.5;
  bill.totalFee = 150.63;
  bill.price = 120;
  bill.dealCharge = 30.13;
  bill.add_teach_time = 75;
  bill.createTime = kGalleryBillNow;
  bill.dealType = u"辅导收入";
  window->SlotShowDetailBillInfo(0, u"", bill);
  return window;
}

QWidget* MakeClassCourseBill() {
  auto* window = new ClassCourseBillFormEx(4294968297LL);
  window->InitWindow();
  BillClassCourse bill;
  bill.tradeNo = 4294968297LL;
  bill.teacherGet = 130.5;
  bill.totalFee = 163.13;
  bill.dealCharge = 99;
  bill.duration = 5400;
  // Start is one duration before the fixed clock, so the lesson ends exactly at that moment.
  bill.startTime = kGalleryBillNow - 5400;
  // The three shares add up to the total fee: 65.25 + 43.5 + 54.38 = 163.13.
  bill.listenRecords = {{u"林小雨", 90, 65.25}, {u"赵明", 80, 43.5}, {u"陈思", 70, 54.38}};
  window->ShowBill(bill);
  return window;
}

QWidget* MakeExclusiveBill() {
  // Requests sent while the form is constructed are dropped, and their callbacks never run.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  auto* window = new ExclusiveBillFormEx;
  SetApiRequestSender({});
  ExclusiveBillInfoVec accounts(3);
  const char16_t* const names[] = {u"林小雨", u"赵明", u"陈思思思思思思思思思思思"};
  const char16_t* const grades[] = {u"初二", u"高一", u"初三"};
  const char16_t* const provinces[] = {u"浙江", u"江苏", u"上海"};
  for (int i = 0; i < 3; ++i) {
    accounts[i].name = names[i];
    accounts[i].grade = grades[i];
    accounts[i].province = provinces[i];
    // Balances fall from 520.5 to 370.5 and 220.5.
    accounts[i].balance = 520.5 - i * 150;
  }
  window->SlotShowExclusiveDetail(0, u"", accounts);
  return window;
}

// The chain stops at the first registration that returns false, leaving the later pages
// unregistered.
const bool kRegistered = RegisterGalleryPage("bill_page", &MakeBillPage) &&
                         RegisterGalleryPage("bill_one2one", &MakeOne2OneBill) &&
                         RegisterGalleryPage("bill_class_course", &MakeClassCourseBill) &&
                         RegisterGalleryPage("bill_exclusive", &MakeExclusiveBill);

}  // namespace
