/*
 * Drives the demand page with requests, clock and advert answers under test control, and checks
 * its cards, paging, refresh bar, countdown and banner. The page and its CaseManager are real: a
 * test answers the last request, the manager passes the result to the page, and the test reads the
 * widgets back. Building the page already sends the first-page request and asks for adverts, so
 * many tests start by answering. Where work goes through a task thread, that thread has to be
 * flushed and the GUI queue run before the result is visible.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <algorithm>
#include <memory>
#include <thread>

#include "foundation/app_config.h"
#include "foundation/task_thread_ids.h"
#include "homepage/case_manager.h"
#include "homepage/ui/case_empty_form_ex.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "homepage/ui/fancy_banner.h"
#include "homepage/ui/fancy_banner_page.h"
#include "homepage/ui/fancy_banner_view.h"
#include "homepage/ui/round_process_bar.h"
#include "tests/homepage/homepage_test_support.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/request_recorder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"
#include "tests/ui_kit/open_boxes.h"

namespace {

ApiResult RowsReply(const std::vector<Json::Value>& rows) {
  Json::Value data(Json::arrayValue);
  for (const Json::Value& row : rows) {
    data.append(row);
  }
  return RequestRecorder::Success(data);
}

class CaseWindowTest : public ::testing::Test {
protected:
  CaseWindowTest() {
    manager_.SetDownloadTimer(std::make_unique<TestDelayTimer>());
    // The replacements must be in place before the page is built, since building it already asks
    // for the adverts; banner_answer_ keeps that callback for the tests to call.
    manager_.SetBannerRequester([this](AdvertCallback callback) { banner_answer_ = callback; });
    manager_.SetPictureFetcher([](const std::string&, const std::string&, const std::string&,
                                  std::function<void(const std::string&)>) {});
    page_ = std::make_unique<CaseWindowFormEx>(nullptr, &manager_);
    page_->SetLinkOpener([this](const std::string& link) { opened_.push_back(link); });
  }
  ~CaseWindowTest() override {
    // The page was given a plain pointer to the manager, so it goes first. The poll that its first
    // list started is stopped next, before the manager itself is destroyed.
    page_.reset();
    manager_.StopNewDemandPolling();
  }

  std::vector<int> CardIds() const {
    std::vector<int> ids;
    for (CaseItemFormEx* card : page_->Cards()) {
      ids.push_back(card->DemandId());
    }
    return ids;
  }
  // Makes the list scrollable and moves it to its bottom.
  void ScrollToBottom() {
    page_->ScrollBar()->setRange(0, 500);
    // A slider reports only a change of value, so it is sent to 0 first; without that a second
    // call would find it at 500 already and the page would not notice.
    page_->ScrollBar()->setValue(0);
    page_->ScrollBar()->setValue(500);
  }
  ApiRequest LastRequest() const { return recorder_.Last().request; }

  GuiHeardRequests recorder_;
  CaseManager manager_;
  std::unique_ptr<CaseWindowFormEx> page_;
  AdvertCallback banner_answer_;
  std::vector<std::string> opened_;
};

TEST_F(CaseWindowTest, NewDemandsComeFirstEachFromTheHighestId) {
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(LastRequest().params.at("page"), "1");
  recorder_.AnswerLast(DemandReply({1, 2}));
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 1}));
  EXPECT_EQ(page_->PageNumber(), 2);

  page_->Reload();
  recorder_.AnswerLast(DemandReply({1, 2, 3, 4}));
  EXPECT_EQ(CardIds(), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_FALSE(page_->Cards()[0]->NewMark()->isHidden());
  EXPECT_TRUE(page_->Cards()[2]->NewMark()->isHidden());
  EXPECT_TRUE(page_->EmptyPage()->isHidden());
  EXPECT_EQ(page_->ScrollBar()->value(), 0);
}

TEST_F(CaseWindowTest, ScrollingToTheBottomAsksForTheNextPages) {
  recorder_.AnswerLast(DemandReply({10, 11}));
  struct Step {
    std::initializer_list<int> reply;
    const char* asked;
    int page_after;
    std::vector<int> cards;
  };
  // PageNumber is the page to ask for next. Page 2 brings rows, so it moves to 3; the empty reply
  // leaves it at 3, so the next scroll asks for page 3 again and picks up demand 7.
  const Step steps[] = {
      {{8, 9}, "2", 3, {11, 10, 9, 8}},
      {{}, "3", 3, {11, 10, 9, 8}},
      {{7}, "3", 4, {11, 10, 9, 8, 7}},
  };
  for (const Step& step : steps) {
    ScrollToBottom();
    EXPECT_EQ(LastRequest().params.at("page"), step.asked);
    recorder_.AnswerLast(DemandReply(step.reply));
    EXPECT_EQ(page_->PageNumber(), step.page_after);
    EXPECT_EQ(CardIds(), step.cards);
  }
}

TEST_F(CaseWindowTest, AnEmptyFirstPageShowsTheEmptyPage) {
  recorder_.AnswerLast(DemandReply({}));
  EXPECT_FALSE(page_->EmptyPage()->isHidden());
  EXPECT_TRUE(page_->Cards().empty());
  EXPECT_EQ(page_->PageNumber(), 1);

  page_->Reload();
  recorder_.AnswerLast(RequestRecorder::Failure(500, DemandReply({3}).data));
  EXPECT_FALSE(page_->EmptyPage()->isHidden());
  EXPECT_TRUE(page_->Cards().empty());
}

TEST_F(CaseWindowTest, TheBarOffersARefreshThatScrollingTakes) {
  recorder_.AnswerLast(DemandReply({1}));
  EXPECT_TRUE(page_->RefreshBar()->isHidden());
  struct Count {
    int code;
    int count;
    bool shown;
    int stored;
  };
  // A failure or a count of 0 hides the bar but leaves the stored count alone, so 5 survives the
  // second and third rows until 6 replaces it.
  const Count counts[] = {{0, 5, true, 5}, {500, 7, false, 5}, {0, 0, false, 5}, {0, 6, true, 6}};
  for (const Count& c : counts) {
    page_->SlotOnGetNewDemandListEnd(c.code, u"", c.count);
    EXPECT_EQ(!page_->RefreshBar()->isHidden(), c.shown) << c.count;
    EXPECT_EQ(page_->NewDemandCount(), c.stored) << c.count;
  }
  EXPECT_EQ(page_->CountLabel()->text(), "6" + QObject::tr("CASE_WINDOW_LB_COUNT_UNIT"));

  const size_t before = recorder_.Count();
  // With the bar shown, reaching the bottom loads page 1 anew and not the next page; the answer
  // then hides the bar and resets the count.
  ScrollToBottom();
  ASSERT_EQ(recorder_.Count(), before + 1);
  EXPECT_EQ(LastRequest().params.at("page"), "1");
  recorder_.AnswerLast(DemandReply({1, 2}));
  EXPECT_TRUE(page_->RefreshBar()->isHidden());
  EXPECT_EQ(page_->NewDemandCount(), 0);
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 1}));

  page_->SlotOnGetNewDemandListEnd(0, u"", 1);
  page_->RefreshButton()->click();
  EXPECT_EQ(LastRequest().params.at("page"), "1");
}

// The bar's sentence reads as one line inside the pill: no piece cut, none on the
// rounded ends, no holes between the pieces.
TEST_F(CaseWindowTest, TheBarsSentenceSitsTogetherClearOfTheRoundedEnds) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  recorder_.AnswerLast(DemandReply({1}));
  page_->SlotOnGetNewDemandListEnd(0, u"", 12);
  page_->resize(900, 600);
  page_->show();
  QFrame* bar = page_->RefreshBar();
  // Style and layout are applied by hand here, because sizes and positions read before that might
  // not reflect the style sheet.
  bar->ensurePolished();
  bar->layout()->activate();
  QList<QWidget*> pieces = bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // The children are not found in order of position, so they are sorted from left to right before
  // the gaps between neighbours are measured.
  std::sort(pieces.begin(), pieces.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  ASSERT_EQ(pieces.size(), 4);
  int right_of_last = -1;
  for (QWidget* piece : pieces) {
    const QString text = qobject_cast<QLabel*>(piece) != nullptr
                             ? static_cast<QLabel*>(piece)->text()
                             : static_cast<QPushButton*>(piece)->text();
    SCOPED_TRACE(text.toStdString());
    const int advance = piece->fontMetrics().horizontalAdvance(text);
    EXPECT_GE(piece->width(), advance);
    EXPECT_LE(piece->width(), advance + 12);
    // The rounded ends take half the bar's height on each side. With 2 pixels of slack, a bar 40
    // high needs its first piece to start at x = 18 or later.
    EXPECT_GE(piece->x(), bar->height() / 2 - 2);
    EXPECT_LE(piece->geometry().right(), bar->width() - bar->height() / 2 + 2);
    if (right_of_last >= 0) {
      EXPECT_LE(piece->x() - right_of_last, 6);
    }
    right_of_last = piece->geometry().right();
  }
}

TEST_F(CaseWindowTest, TheTickerCountsCardsDownUntilThePageIsLeft) {
  Json::Value row = DemandRow(1);
  row["remainSeconds"] = 30;
  recorder_.AnswerLast(RowsReply({row}));
  RoundProcessBar* ring = page_->Cards()[0]->Ring();
  EXPECT_EQ(ring->TimeLabel()->text(), "00:30");
  AdvanceHomepageClock(2 * CaseWindowFormEx::kTickUs);
  EXPECT_EQ(ring->TimeLabel()->text(), "00:28");

  page_->StopUpdateTicker();
  page_->CancelPendingRequests();
  const size_t before = recorder_.Count();
  AdvanceHomepageClock(CaseManager::kPollPeriodUs, CaseManager::kPollPeriodUs);
  EXPECT_EQ(ring->TimeLabel()->text(), "00:28");
  EXPECT_EQ(recorder_.Count(), before) << "no poll after leaving";
}

TEST_F(CaseWindowTest, ATickQueuedWhenThePageIsLeftIsDropped) {
  Json::Value row = DemandRow(1);
  row["remainSeconds"] = 30;
  recorder_.AnswerLast(RowsReply({row}));
  RoundProcessBar* ring = page_->Cards()[0]->Ring();
  // The tick comes due and runs on the API thread, but its update waits in the GUI queue. Stopping
  // the ticker after that must still void it, so the ring keeps 00:30 when the queue is sent.
  TaskThreadTestClock().Advance(CaseWindowFormEx::kTickUs);
  // Flushed from another thread, so the GUI thread's queue waits; a tick that
  // came due may run just after a flush's own task.
  std::thread([] {
    for (int round = 0; round < 3; ++round) {
      FlushTaskThread(kThreadApi);
    }
  }).join();
  page_->StopUpdateTicker();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(ring->TimeLabel()->text(), "00:30");
}

TEST_F(CaseWindowTest, AnswersAfterLeavingThePageStartNothing) {
  page_->Reload();
  page_->StopUpdateTicker();
  page_->CancelPendingRequests();
  // The reply reaches a page that has cancelled its requests, so no cards appear, and the poll
  // that a first page would start stays off.
  recorder_.AnswerLast(DemandReply({1, 2}));
  EXPECT_TRUE(page_->Cards().empty());
  const size_t before = recorder_.Count();
  AdvanceHomepageClock(CaseManager::kPollPeriodUs, CaseManager::kPollPeriodUs);
  EXPECT_EQ(recorder_.Count(), before) << "no poll started behind another page";

  page_->Reload();
  recorder_.AnswerLast(DemandReply({1, 2}));
  EXPECT_EQ(page_->Cards().size(), 2u) << "showing the page again loads as before";
}

TEST_F(CaseWindowTest, ThePollStartsWithEachFirstPage) {
  recorder_.AnswerLast(DemandReply({1}));
  QSignalSpy counts(&manager_, &CaseManager::SingalGetNewDemandListEnd);
  AdvanceHomepageClock(CaseManager::kPollPeriodUs, CaseManager::kPollPeriodUs);
  EXPECT_EQ(LastRequest().params.at("page"), "1");
  recorder_.AnswerLast(DemandReply({1, 2, 3}));
  EXPECT_EQ(page_->NewDemandCount(), 2);
  EXPECT_FALSE(page_->RefreshBar()->isHidden());
}

TEST_F(CaseWindowTest, BannerCountFillsTheBuiltInPictures) {
  struct Case {
    int count;
    int pages;
    std::vector<int> built_in;
  };
  // The banner has at least three pages, and built-in pictures fill the places the adverts leave:
  // with 1 advert, records 1 and 2 are built in. From three adverts on there are none.
  const Case cases[] = {{0, 3, {0, 1, 2}}, {1, 3, {1, 2}}, {3, 3, {}}, {5, 5, {}}};
  for (const Case& c : cases) {
    CaseWindowFormEx page(nullptr, &manager_);
    page.SlotGetBannerCount(c.count);
    EXPECT_EQ(page.Banner()->PageCount(), c.pages) << c.count;
    std::vector<int> built_in;
    for (const BannerInfo& record : page.BannerRecords()) {
      EXPECT_TRUE(record.link.empty());
      built_in.push_back(record.index);
    }
    EXPECT_EQ(built_in, c.built_in) << c.count;
  }
}

// The page asks for adverts once: a failed answer had left three empty banner pages
// for the session, where an answer without adverts shows the built-in pictures.
TEST_F(CaseWindowTest, AFailedAdvertAnswerShowsTheBuiltInPictures) {
  ASSERT_TRUE(banner_answer_);
  banner_answer_(500, u"活动服务暂不可用", {}, {});
  PumpHomepage();
  CloseOpenMsgBoxes();
  std::vector<int> built_in;
  for (const BannerInfo& record : page_->BannerRecords()) {
    built_in.push_back(record.index);
  }
  EXPECT_EQ(built_in, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(page_->Banner()->PageCount(), 3);
}

// A downloaded banner is decoded on the helper thread, then shown.
TEST_F(CaseWindowTest, ADownloadedBannerIsDecodedAside) {
  page_->SlotGetBannerCount(1);
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString path = ScratchPath("banner.png");
  ASSERT_TRUE(red.save(path));
  BannerInfo info;
  info.index = 0;
  info.localPath = path.toStdU16String();
  QLabel* centre = page_->Banner()->View()->Page(FancyBannerView::kCentre);
  // With the helper thread held, nothing can be decoded there, so a centre page still without a
  // pixmap shows that the slot did not decode on the GUI thread itself.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    page_->SlotGetBannerInfo(info);
    QCoreApplication::processEvents();
    EXPECT_TRUE(centre->pixmap(Qt::ReturnByValue).isNull());
  }));
  // Two steps are needed: the flush lets the helper finish decoding, and the events then carry the
  // picture to the label.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_EQ(centre->pixmap(Qt::ReturnByValue).toImage().pixel(5, 5), QColor(Qt::red).rgb());
}

TEST_F(CaseWindowTest, OnlyHttpsLinksOnServiceHostsOpen) {
  // Links are checked against the configured hosts, so one is added for this test. The setting
  // does not belong to the fixture, which is why the last line empties it again.
  AppConfig::SetHost("API_HOST_TEST_HOME", "https://svc.test:8443");
  ASSERT_TRUE(banner_answer_);
  page_->SlotGetBannerCount(1);
  struct Case {
    const char* link;
    bool opens;
  };
  // The third link merely begins with the service's host name, so matching by prefix would let it
  // through; the second differs from the first only in its scheme.
  const Case cases[] = {
      {"https://svc.test:8443/activity/spring", true},
      {"http://svc.test:8443/activity/spring", false},
      {"https://svc.test.evil.example/activity", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  // Numbering from 10 keeps these records clear of the advert at 0 and the built-in ones at 1 and
  // 2.
  int index = 10;
  for (const Case& c : cases) {
    BannerInfo info;
    info.index = index;
    info.localPath = u"/nonexistent/picture.png";
    info.link = c.link;
    page_->SlotGetBannerInfo(info);
    opened_.clear();
    page_->SlotClickedPictureOf(index++);
    EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u) << c.link;
  }
  // This record has a link on the service host but no localPath, so a click opens nothing. Index 1
  // is a built-in record, whose link is empty.
  BannerInfo missing;
  missing.index = 20;
  missing.link = "https://svc.test:8443/x";
  page_->SlotGetBannerInfo(missing);
  opened_.clear();
  page_->SlotClickedPictureOf(20);
  page_->SlotClickedPictureOf(1);
  EXPECT_TRUE(opened_.empty()) << "a record without a picture and a built-in open nothing";
  AppConfig::SetHost("API_HOST_TEST_HOME", "");
}

}  // namespace
