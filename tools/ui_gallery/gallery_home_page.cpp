/*
 * Builds the home page with and without demands, a column of demand cards, and the trial-course
 * panel. For the home pages, requests made during construction are collected and then answered
 * with prepared JSON, so the pages fill through their normal reply path. The cards skip that path:
 * they are filled from the same rows, with some values replaced by position to reach each button
 * state. The request sender is global, so whoever replaces it resets it afterwards.
 */
#include <json/value.h>

#include <QPushButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "gallery.h"
#include "homepage/case_manager.h"
#include "homepage/ui/apply_trial_course_form_ex.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

// One demand as plain data; GalleryDemandRows turns it into the JSON form of a service reply.
struct GalleryDemand {
  const char* name;
  const char* grade;
  const char* subject;
  const char* comment;
  const char* source;
  int remain_seconds;
  int picked;
  bool is_picked;
};

// The remaining times run from 45 seconds to 20 hours and the picks from 3 to 20, so different
// time texts and a used-up demand occur. The third entry has no comment, to show that case too.
const GalleryDemand kGalleryDemands[] = {
    {"林小雨", "初二", "数学", "孩子函数部分比较薄弱，希望老师多讲讲图像题", "pc", 20 * 3600, 3,
     false},
    {"赵明", "高一", "物理", "期中考试前想系统复习一下力学，最好晚上七点以后上课", "mobile",
     5 * 3600, 7, false},
    {"陈思", "初三", "英语", "", "xcx", 45, 12, false},
    {"吴悠", "五年级", "数学", "希望老师能从基础讲起", "web", 40 * 60, 20, false},
    {"何田", "高二", "化学", "作业里的实验题不会做", "app", 3 * 3600, 4, true},
};

// Ids count up from 1001 in table order. The picks left are taken from a total of 20: 3 picked
// leaves 17, and 20 picked leaves 0.
Json::Value GalleryDemandRows() {
  Json::Value rows(Json::arrayValue);
  int id = 1001;
  for (const GalleryDemand& demand : kGalleryDemands) {
    Json::Value row(Json::objectValue);
    row["demandId"] = id++;
    row["name"] = demand.name;
    row["province"] = "浙江";
    row["grade"] = demand.grade;
    row["subject"] = demand.subject;
    row["teachDuration"] = "60分钟";
    row["comment"] = demand.comment;
    row["source"] = demand.source;
    row["priceMin"] = 100;
    row["priceMax"] = 150.5;
    row["remainSeconds"] = demand.remain_seconds;
    row["pickedNum"] = demand.picked;
    row["remainPicks"] = 20 - demand.picked;
    row["isPicked"] = demand.is_picked;
    rows.append(row);
  }
  return rows;
}

// A demand service that asks nobody: the gallery answers its requests itself.
CaseManager& GalleryCaseManager() {
  // Created on first use and never deleted, so it outlives the pages that keep a pointer to it.
  // The banner requester is replaced before anyone can get the manager, so no banner request is
  // sent.
  static CaseManager* manager = [] {
    auto* quiet = new CaseManager;
    quiet->SetBannerRequester([](AdvertCallback) {});
    return quiet;
  }();
  return *manager;
}

// Runs make while requests are only collected, then answers each with answer.
template <typename Make>
auto WithAnsweredRequests(Make make, const ApiResult& answer) {
  std::vector<ApiResultCallback> sent;
  SetApiRequestSender(
      [&sent](const ApiRequest&, const ApiResultCallback& callback) { sent.push_back(callback); });
  auto* made = make();
  // The collecting sender refers to the local vector, so it must be gone before this function
  // returns. Removing it before the loop also keeps a callback that sends a new request from
  // growing the vector while it is being walked.
  SetApiRequestSender({});
  for (const ApiResultCallback& callback : sent) {
    // Every request gets the same answer, whatever it asked for.
    callback(answer);
  }
  return made;
}

ApiResult GalleryHomeSuccess(const Json::Value& data) {
  ApiResult result;
  result.code = 0;
  result.parsed = true;
  result.data = data;
  return result;
}

QWidget* MakeHomePage() {
  auto* page =
      WithAnsweredRequests([] { return new CaseWindowFormEx(nullptr, &GalleryCaseManager()); },
                           GalleryHomeSuccess(GalleryDemandRows()));
  // Stopped so that the remaining times stand still. The banner count and the number of new
  // demands are then given directly, after the collected requests have been answered.
  page->StopUpdateTicker();
  page->CancelPendingRequests();
  page->SlotGetBannerCount(0);
  page->SlotOnGetNewDemandListEnd(0, u"", 3);
  page->resize(846, 1000);
  return page;
}

QWidget* MakeEmptyHomePage() {
  auto* page =
      WithAnsweredRequests([] { return new CaseWindowFormEx(nullptr, &GalleryCaseManager()); },
                           GalleryHomeSuccess(Json::Value(Json::arrayValue)));
  page->StopUpdateTicker();
  page->CancelPendingRequests();
  page->SlotGetBannerCount(0);
  page->resize(846, 700);
  return page;
}

// Every state of the pickup button: open and new, picked, out of picks,
// expired, and running.
QWidget* MakeDemandCards() {
  auto* holder = new QWidget;
  holder->setObjectName("wid_main_background");
  auto* column = new QVBoxLayout(holder);
  const Json::Value rows = GalleryDemandRows();
  // The bound is the number of entries in kGalleryDemands, and the index also picks the button
  // state below. Both have to be kept in step when the table changes.
  for (int i = 0; i < 5; ++i) {
    StudentCaseInfo demand;
    demand.demandId = 1001 + i;
    demand.name = QString::fromStdString(rows[i]["name"].asString()).toStdU16String();
    demand.province = u"浙江";
    demand.grade = QString::fromStdString(rows[i]["grade"].asString()).toStdU16String();
    demand.subject = QString::fromStdString(rows[i]["subject"].asString()).toStdU16String();
    demand.teachDuration = u"60分钟";
    demand.comment = QString::fromStdString(rows[i]["comment"].asString()).toStdU16String();
    demand.source = rows[i]["source"].asString();
    demand.priceMin = 100;
    demand.priceMax = 150.5;
    // Card 3 is expired although its row has 40 minutes left, and card 2 below has no picks left
    // although 20 - 12 would give 8. Overriding single values this way leaves the table usable for
    // the home page.
    demand.remainSeconds = i == 3 ? 0 : rows[i]["remainSeconds"].asInt();
    demand.pickedNum = rows[i]["pickedNum"].asInt();
    demand.remainPicks = i == 2 ? 0 : 20 - demand.pickedNum;
    // Set by position and not from the row: the last row is marked as picked, but its card must be
    // open so that it can be clicked.
    demand.isPicked = i == 1;
    demand.isNew = i == 0;
    auto* card = new CaseItemFormEx;
    card->setFixedSize(397, 172);
    card->SetCaseInfo(demand);
    if (i == 3) {
      // Runs the time update by hand, so the card reflects the zero without waiting for a tick.
      card->SlotUpdateTime();
    }
    if (i == 4) {
      // The request sent by the click is swallowed and never answered, which leaves the button in
      // its running state. The sender is cleared again straight after.
      SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
      card->PickButton()->click();
      SetApiRequestSender({});
    }
    column->addWidget(card);
  }
  return holder;
}

// With applying false the panel still offers the application; with true it shows one already
// submitted. The state arrives through the slot that takes the query result, with code 0 for
// success.
QWidget* MakeTrialPanel(bool applying) {
  auto* panel = new ApplyTrialCourseFormEx(256, 320, nullptr);
  panel->setObjectName("wid_class_trial_course_bk");
  panel->SlotTrialCourseHadApplied(0, u"", applying);
  return panel;
}

const bool kHomePage = RegisterGalleryPage("home_page", &MakeHomePage);
const bool kEmptyHomePage = RegisterGalleryPage("home_page_empty", &MakeEmptyHomePage);
const bool kDemandCards = RegisterGalleryPage("home_demand_cards", &MakeDemandCards);
// The lambdas fix the argument, because a page builder takes none.
const bool kTrialApply =
    RegisterGalleryPage("home_trial_apply", [] { return MakeTrialPanel(false); });
const bool kTrialSubmitted =
    RegisterGalleryPage("home_trial_submitted", [] { return MakeTrialPanel(true); });

}  // namespace
