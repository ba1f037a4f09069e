/*
 * Takes bills from the request that asks for them to the signal that reports them. The request
 * tests call an Api function and look at what RequestRecorder caught; the reader tests hand a
 * made-up ApiResult straight to the Read functions; the manager tests join both ends, answering
 * caught requests by hand and reading the signal's arguments from a QSignalSpy. The manager is a
 * single instance shared by the tests, so recorder and spy are set up before the call they watch.
 * The JSON mixes good rows with misshapen ones to pin down what is dropped and what is kept with
 * defaults.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <limits>

#include "bill/api/api_bill.h"
#include "bill/api/bill_replies.h"
#include "bill/bill_manager.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_json.h"

namespace {

using namespace BillReplies;

TEST(BillRequests, EachCallSendsItsPathAndParameters) {
  struct Case {
    const char* name;
    std::function<void()> send;
    std::string path;
    ApiParams params;
  };
  // The bill-list arguments run begin, end, offset, limit. With begin 0 the time range is left out
  // even when an end is given; 1551369600 to 1554048000 is March 2019 in UTC+8, 31 days, and goes
  // out as gmt_begin and gmt_end.
  const Case cases[] = {
      {"balance", [] { ApiGetTeaBalance({}); }, "/account/balance/teacher", {}},
      {"recent bills",
       [] { ApiGetTeaDetailBalance(0, 0, 0, 30, {}); },
       "/trade/v1/teacher/bills",
       {{"offset", "0"}, {"limit", "30"}}},
      {"only an end is no range",
       [] { ApiGetTeaDetailBalance(0, 1700000000, 30, 20, {}); },
       "/trade/v1/teacher/bills",
       {{"offset", "30"}, {"limit", "20"}}},
      {"a month",
       [] { ApiGetTeaDetailBalance(1551369600, 1554048000, 20, 20, {}); },
       "/trade/v1/teacher/bills",
       {{"offset", "20"}, {"limit", "20"}, {"gmt_begin", "1551369600"}, {"gmt_end", "1554048000"}}},
      {"exclusive", [] { ApiGetTeaExclusiveBalance({}); }, "/account/rel-accounts/teacher", {}},
      // 2^32 + 1: the whole number, never its low 32 bits.
      {"class-course bill",
       [] { ApiGetClassCourseBill(4294967297LL, {}); },
       "/trade/teacher/bill/4294967297",
       {}},
      {"one-to-one bill", [] { ApiGetOne2OneBill(-7, {}); }, "/trade/teacher/bill/-7", {}},
      {"banner", [] { ApiGetBillBanner({}); }, "/announce", {}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so a count of 1 means this call sent exactly one request.
    RequestRecorder recorder;
    c.send();
    ASSERT_EQ(recorder.Count(), 1u) << c.name;
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, ApiRequest::Method::kGet) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
  }
}

TEST(BillReaders, FenBecomeYuanAndMonthsBecomeKeys) {
  const BillPage page = ReadBillPage(RequestRecorder::Success(TestJson(R"({
    "courseTotalIncome": 12345,
    "record": [
      {"recordId": 5000000001, "execTime": 1552000000, "amount": 12.5, "title": "数学",
       "subTitle": "小林", "statusDesc": "已到账", "statusCode": 1, "courseType": "online-course"},
      "not a row",
      {"amount": "oops", "statusCode": "2"}
    ],
    "statistic": [
      {"year": 2019, "month": 3, "courseMonthlyIncome": 500},
      {"year": 2019, "month": 3, "courseMonthlyIncome": 700},
      {"year": 2019, "month": 13, "courseMonthlyIncome": 1},
      {"year": 99999, "month": 1, "courseMonthlyIncome": 1},
      {"year": 2019, "month": 4, "courseMonthlyIncome": "abc"}
    ]})")));
  // Totals arrive in fen, so 12345 becomes 123.45, while a row's amount is already in yuan and
  // stays 12.5.
  EXPECT_DOUBLE_EQ(page.totalIncome, 123.45);
  // Of the three entries the bare string is dropped; the object with unusable members still counts
  // as a bill.
  ASSERT_EQ(page.bills.size(), 2u);
  EXPECT_EQ(page.bills[0].recordId, 5000000001LL);
  EXPECT_DOUBLE_EQ(page.bills[0].amount, 12.5);
  EXPECT_EQ(page.bills[0].title, u"数学");
  EXPECT_EQ(page.bills[0].courseType, "online-course");
  EXPECT_EQ(page.bills[0].statusCode, 1);
  // Defaults differ by member: a missing recordId reads as -1, the amount "oops" as 0. The status
  // code "2" is text but still reads as the number 2.
  EXPECT_EQ(page.bills[1].recordId, -1);
  EXPECT_DOUBLE_EQ(page.bills[1].amount, 0.0);
  EXPECT_EQ(page.bills[1].statusCode, 2);
  // A month given twice keeps its last figure: 500 then 700 fen gives 7.0, not 12.0. Month 13 and
  // year 99999 get no entry, while April, whose month is valid but whose income is not a number,
  // stays with 0.0.
  const MonthIncomeMap expected{{BillManager::MakeMonthKey(2019, 3), 7.0},
                                {BillManager::MakeMonthKey(2019, 4), 0.0}};
  EXPECT_EQ(page.monthlyIncome, expected);
}

TEST(BillReaders, FailedOrShapelessRepliesGiveEmptyRecords) {
  // The failed reply carries a total on purpose: the reader has to ignore the body of a failure
  // and give 0.0.
  const ApiResult failed = RequestRecorder::Failure(500, TestJson(R"({"courseTotalIncome": 9})"));
  const ApiResult array = RequestRecorder::Success(TestJson("[1, 2]"));
  for (const ApiResult& result : {failed, array}) {
    const BillPage page = ReadBillPage(result);
    EXPECT_TRUE(page.bills.empty());
    EXPECT_DOUBLE_EQ(page.totalIncome, 0.0);
    EXPECT_TRUE(ReadExclusiveBalances(result).empty());
    const BillClassCourse course = ReadClassCourseBill(result, 42);
    // The trade number comes from the caller's argument, so even an empty record says which bill
    // was asked for.
    EXPECT_EQ(course.tradeNo, 42);
    EXPECT_TRUE(course.listenRecords.empty());
    // Starts as false, so true afterwards proves that the reader set it.
    bool one_failed = false;
    EXPECT_EQ(ReadOne2OneBill(result, 43, &one_failed).tradeNo, 43);
    EXPECT_TRUE(one_failed);
  }
  // Only the failure is tried here, because an array is the proper shape of a banner reply.
  EXPECT_TRUE(ReadBanners(failed).empty());
}

TEST(BillReaders, BillsBalancesAndAccounts) {
  const BillClassCourse course =
      ReadClassCourseBill(RequestRecorder::Success(TestJson(R"({"startTime": 1000, "endTime": 4600,
        "teacherGet": 80, "totalFee": 100, "dealCharge": 99,
        "listenRecords": [{"studentName": "小林", "totalTime": 90, "totalFee": 50.5}, 3]})")),
                          9);
  // The duration is worked out from the two times, 4600 - 1000 = 3600 seconds. The stray 3 among
  // the listen records is dropped, which leaves one.
  EXPECT_EQ(course.duration, 3600);
  EXPECT_DOUBLE_EQ(course.teacherGet, 80.0);
  ASSERT_EQ(course.listenRecords.size(), 1u);
  EXPECT_EQ(course.listenRecords[0].totalTime, 90);

  bool failed = true;
  const BillOne2One one =
      ReadOne2OneBill(RequestRecorder::Success(TestJson(R"({"add_teach_time": 45, "price": 120,
        "dealType": "收入", "createTime": 1552000000})")),
                      10, &failed);
  EXPECT_FALSE(failed);
  EXPECT_DOUBLE_EQ(one.add_teach_time, 45.0);
  EXPECT_EQ(one.dealType, u"收入");
  bool empty_failed = false;
  // A success with an empty object counts as a failed bill, just like a reply of the wrong shape.
  ReadOne2OneBill(RequestRecorder::Success(Json::Value(Json::objectValue)), 11, &empty_failed);
  EXPECT_TRUE(empty_failed);

  const BillBasicInfo basic = ReadTeaBalance(RequestRecorder::Success(
      TestJson(R"({"balance": 1234.5, "totalRelBalance": "3.5", "showTips": true,
        "balanceTips": "周一到账"})")));
  EXPECT_DOUBLE_EQ(basic.balance, 1234.5);
  EXPECT_DOUBLE_EQ(basic.totalRelBalance, 3.5);
  EXPECT_TRUE(basic.showTips);
  EXPECT_EQ(basic.balanceTips, u"周一到账");

  const ExclusiveBillInfoVec accounts = ReadExclusiveBalances(RequestRecorder::Success(TestJson(
      R"({"relAccounts": [{"accountId": 18446744073709551615, "name": "小林", "balance": 5},
                          {"accountId": 7, "withdrawing": true}]})")));
  // The first id is 2^64 - 1, the largest unsigned 64-bit number; a row that carries it must not
  // be lost.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].name, u"小林");
  EXPECT_TRUE(accounts[1].withdrawing);
  EXPECT_EQ(accounts[1].accountId, 7u);
}

TEST(BillReaders, BannerLinkIsTheJsonInsideTheText) {
  // The link member is itself JSON text and is parsed a second time. Only an object with a string
  // under "pc" gives a link; everything else gives an empty one, and a comment after the object
  // does no harm.
  const struct {
    const char* link_text;
    const char* link;
  } cases[] = {
      {R"({"pc": "https://svc.test/news"})", "https://svc.test/news"},
      {R"({"app": "x"})", ""},
      {"not json", ""},
      {R"(["https://svc.test/a"])", ""},
      {R"({"pc": 5})", ""},
      {"", ""},
      {R"({"pc": "https://svc.test/c"} // note)", "https://svc.test/c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BannerLinkOf(c.link_text), c.link) << c.link_text;
  }
  Json::Value rows(Json::arrayValue);
  rows.append(TestJson(R"({"content": "通知", "link": "{\"pc\": \"https://svc.test/n\"}"})"));
  // Here the link is an object instead of text, so the row is kept but its link stays empty.
  rows.append(TestJson(R"({"content": "二", "showType": 2, "link": {"pc": "x"}})"));
  rows.append("text");
  const std::vector<BillBannerInfo> banners = ReadBanners(RequestRecorder::Success(rows));
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].content, u"通知");
  EXPECT_EQ(banners[0].link, "https://svc.test/n");
  EXPECT_EQ(banners[0].showType, 0) << "a missing member reads as 0, not as the record's 1";
  EXPECT_EQ(banners[1].link, "");
  EXPECT_EQ(banners[1].showType, 2);
}

// A month's key is the Unix time at which it starts; a month outside 1 to 12 or a year out of
// range gives 0.
TEST(BillMonthKey, LocalMidnightOfTheFirst) {
  // TZ is Asia/Shanghai (UTC+8) in every test run.
  const struct {
    int year;
    int month;
    int64_t key;
  } cases[] = {
      {2019, 3, 1551369600},  // 2019-03-01 00:00 +08:00
      {2020, 1, 1577808000}, {2024, 2, 1706716800}, {2019, 0, 0}, {2019, 13, 0}, {-5, 1, 0},
      {100000, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BillManager::MakeMonthKey(c.year, c.month), c.key) << c.year << "-" << c.month;
  }
}

class BillManagerSignals : public ::testing::Test {
protected:
  // QSignalSpy can only store arguments whose types Qt's meta-type system knows, so the bill
  // records are registered first.
  void SetUp() override { RegisterMetaTypes(); }
};

TEST_F(BillManagerSignals, BalanceFailureRepeatsTheLastGoodBalance) {
  RequestRecorder recorder;
  BillManager& manager = BillManager::GetInstance();
  QSignalSpy spy(&manager, &BillManager::SignalGetTeaBalanceEnd);
  manager.GetTeaBalance();
  recorder.AnswerLast(RequestRecorder::Success(TestJson(R"({"balance": 12.5})")));
  manager.GetTeaBalance();
  recorder.AnswerLast(RequestRecorder::Failure(500));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toInt(), 500);
  // Argument 0 carries the new error code while argument 2 still holds the 12.5 of the first
  // answer.
  EXPECT_DOUBLE_EQ(spy.at(1).at(2).value<BillBasicInfo>().balance, 12.5);
}

TEST_F(BillManagerSignals, BillListAnswersCarryTheirTickets) {
  RequestRecorder recorder;
  BillManager& manager = BillManager::GetInstance();
  QSignalSpy spy(&manager, &BillManager::SignalGetTeaDetailBalanceEnd);
  const uint64_t first = manager.GetTeaDetailBalance(0, 0, 0, 30);
  const uint64_t second = manager.GetTeaDetailBalance(0, 0, 0, 30);
  EXPECT_FALSE(manager.IsCurrentBillTicket(first));
  EXPECT_TRUE(manager.IsCurrentBillTicket(second));
  // Answers the older request after a newer one was sent. The manager still signals it, with its
  // ticket as argument 5, and leaves it to the receiver to compare tickets.
  recorder.Answer(0, RequestRecorder::Success(TestJson(R"({"record": [{"recordId": 1}]})")));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(5).value<uint64_t>(), first);
  EXPECT_EQ(spy.at(0).at(2).value<BillDetailInfoVec>().size(), 1u);
}

TEST_F(BillManagerSignals, EmptyOneToOneSuccessIsReportedAsFailure) {
  RequestRecorder recorder;
  BillManager& manager = BillManager::GetInstance();
  QSignalSpy spy(&manager, &BillManager::SignalGetOne2OneBillEnd);
  manager.GetOne2OneBill(4294967297LL);
  recorder.AnswerLast(RequestRecorder::Success(Json::Value(Json::objectValue)));
  ASSERT_EQ(spy.count(), 1);
  // The reply itself succeeded, so the manager has to supply a code other than 0. The trade
  // number, 2^32 + 1, would show a cut to 32 bits.
  EXPECT_NE(spy.at(0).at(0).toInt(), 0);
  EXPECT_EQ(spy.at(0).at(2).value<BillOne2One>().tradeNo, 4294967297LL);
}

}  // namespace
