/*
 * Tests the time-ordered message list in three set-ups that share fake services: fake rows of
 * fixed height for order, labels, paging and follow behaviour; the real one-to-one list for
 * pictures; and two real lists side by side to check that a reused row shows the same as a new
 * one. The services write history, mute and picture requests into a ServiceLog but leave history
 * and pictures unanswered, so a test decides when an answer comes. A history answer is played by
 * adding a page and setting the history state, a picture answer by calling the stored callback on
 * another thread.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/image_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im/service/manager/session_util.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/bubble/rows/head_bubble_row.h"
#include "im/model/bubble_record_kinds.h"
#include "im/ui/list/history_bubble_list_form.h"
#include "im/ui/list/p2p_bubble_list_form.h"
#include "tests/im_ui/fake_bubbles.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int64_t kHistoryT0 = 1700000000000LL;
constexpr int64_t kMinute = 60000;
constexpr char kPeer[] = "stu200";
constexpr char kMe[] = "t100s";

// What the list asked of the program.
struct ServiceLog {
  std::vector<std::string> history_queries;  // "<session>/<type>/<count>"
  bool muted = false;
  int mute_questions = 0;
  // The callback is kept with its url so that a test can answer late, with an empty path for a
  // failure, or after the list was cleared.
  std::vector<std::pair<std::string, BubbleListServices::PictureDone>> fetches;  // url, done
};

// The lambdas that write to the log hold their own share of it, so it lives as long as the list
// keeps these services, whatever the test does with its pointer.
BubbleListServices FakeServices(const std::shared_ptr<ServiceLog>& log) {
  BubbleListServices services;
  // Only records the request; the list stays in its loading state until the test calls
  // SetHistoryState.
  services.query_history = [log](const std::string& session, int type, int count) {
    log->history_queries.push_back(session + "/" + std::to_string(type) + "/" +
                                   std::to_string(count));
  };
  services.picture_folder = [](const std::string& session) { return "/tmp/" + session + "/"; };
  services.fetch_picture = [log](const std::string& url, const std::string& /*folder*/,
                                 BubbleListServices::PictureDone done) {
    log->fetches.emplace_back(url, std::move(done));
  };
  services.check_muted = [log](const std::string& accid, BubbleListServices::MuteAnswer answer) {
    ++log->mute_questions;
    // Answers before returning, with the value muted has at that moment, so a test must set it
    // before adding the message.
    answer(accid, log->muted);
  };
  services.own_accid = [] { return std::string(kMe); };
  return services;
}

// The time-ordered list with fake rows and call-record contents as tall as the
// record's summary, so that every row is 46 pixels.
class FakeHistoryList : public HistoryBubbleListForm {
public:
  explicit FakeHistoryList(const std::string& session_id)
      : HistoryBubbleListForm(session_id, 480, 0, 35),
        rows(std::make_shared<FakeBubbleLog>()),
        services(std::make_shared<ServiceLog>()) {
    SetServices(FakeServices(services));
    resize(480, 400);
  }

  // Rows by message id, labels as "L<minutes after kHistoryT0>".
  std::string Describe() const {
    std::string text;
    for (size_t i = 0; i < EntryCount(); ++i) {
      const BubbleEntry* entry = EntryAt(i);
      text += text.empty() ? "" : " ";
      text += entry->IsMessage() ? entry->Key()
                                 : "L" + std::to_string((entry->time - kHistoryT0) / kMinute);
    }
    return text;
  }
  int FollowMode() const { return GetFollowMode(); }
  void Follow(int mode) { SetFollowMode(mode); }

  std::shared_ptr<FakeBubbleLog> rows;
  std::shared_ptr<ServiceLog> services;

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& /*session_id*/,
                                   const std::string& /*sender*/) override {
    return new FakeRow("left", this);
  }
  BaseChatBubble* CreateMiddleBubble() override { return new FakeRow("middle", this); }
  BaseChatBubble* CreateRightBubble(const std::string& /*session_id*/,
                                    const std::string& /*sender*/) override {
    return new FakeRow("right", this);
  }
  BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info) override {
    return new FakeContent(info, rows, this);
  }
  BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& /*info*/) override {
    return nullptr;
  }
};

CalloutBubbleInfo Message(const std::string& id, int64_t time, bool live = false) {
  CalloutBubbleInfo info;
  info.SetMessageId(id);
  // Sender and session stay kPeer whichever session the list was opened for, so the own-account
  // case differs from the peer case in the list's session alone.
  info.SetSenderAccid(kPeer);
  info.SetSessionId(kPeer);
  info.SetMessageTime(time);
  info.SetLive(live);
  return info;
}

// Messages lie one second apart, far under the five-minute gap: a page of 60 spans 59 seconds and
// gets no label inside it.
void AddPage(HistoryBubbleListForm* list, const std::string& prefix, int count, int64_t first) {
  std::vector<CalloutBubbleInfo> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(Message(prefix + std::to_string(i), first + i * 1000));
  }
  BubbleList batch;
  for (CalloutBubbleInfo& record : records) {
    batch.push_back(&record);
  }
  list->AddBubbles(batch);
}

FakeRow* HistoryRowOf(const QWidget* list, const std::string& msg_id) {
  for (FakeRow* row : list->findChildren<FakeRow*>()) {
    const auto* content = row->findChild<FakeContent*>();
    if (content && content->MessageId() == msg_id) {
      return row;
    }
  }
  return nullptr;
}

TEST(BubbleListHistoryTest, RowsGoInTimeOrderWithFiveMinuteLabels) {
  struct Step {
    std::string id;
    int64_t ms_after_t0;
    bool live;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
  };
  const int64_t gap = 5 * kMinute;
  // A label goes above a message at least 300000 ms later than the one before it: 300000 gives L5,
  // 299999 gives none. History is sorted in by time whatever the order of arrival, while a live
  // message goes to the end even when its time is older. In the case of labels that stay, b at
  // minute 7 lands under the existing L10, since the gap from a still calls for a label and c
  // follows only 3 minutes later.
  const Case cases[] = {
      {"history in order", {{"a", 0, false}, {"b", 6 * kMinute, false}}, "a L6 b"},
      {"history reversed", {{"b", 6 * kMinute, false}, {"a", 0, false}}, "a L6 b"},
      {"exactly five minutes", {{"a", 0, false}, {"b", gap, false}}, "a L5 b"},
      {"a millisecond short", {{"a", 0, false}, {"b", gap - 1, false}}, "a b"},
      {"live older goes last", {{"a", 10 * kMinute, false}, {"b", 0, true}}, "a b"},
      {"live much newer", {{"a", 0, false}, {"b", 10 * kMinute, true}}, "a L10 b"},
      {"equal time goes below", {{"a", 0, false}, {"b", 0, false}}, "a b"},
      {"older page labels the old top", {{"b", 20 * kMinute, false}, {"a", 0, false}}, "a L20 b"},
      {"labels stay where they are",
       {{"a", 0, false}, {"c", 10 * kMinute, false}, {"b", 7 * kMinute, false}},
       "a L10 b c"},
      {"same id twice", {{"a", 0, false}, {"a", 10 * kMinute, false}}, "a"},
  };
  for (const Case& c : cases) {
    FakeHistoryList list(kPeer);
    for (const Step& step : c.steps) {
      list.AddBubble(Message(step.id, kHistoryT0 + step.ms_after_t0, step.live));
    }
    EXPECT_EQ(list.Describe(), c.expected) << c.name;
  }
}

TEST(BubbleListHistoryTest, TimeLabelsShowTheFullTimeOfTheLaterMessage) {
  FakeHistoryList list(kPeer);
  list.show();
  list.AddBubble(Message("a", kHistoryT0));
  list.AddBubble(Message("b", kHistoryT0 + 6 * kMinute));
  const QList<QLabel*> labels = list.findChildren<QLabel*>("lb_text_102");
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text().toStdU16String(),
            nim_comp::FormatMessageTime(kHistoryT0 + 6 * kMinute, false));
  // The label must also sit between the two rows on the screen, not merely exist as an entry.
  EXPECT_LT(HistoryRowOf(&list, "a")->y(), labels[0]->y());
  EXPECT_LT(labels[0]->y(), HistoryRowOf(&list, "b")->y());
}

TEST(BubbleListHistoryTest, HistoryIsAskedOnceUntilTheAnswerAndNeverWhenAllIsLoaded) {
  FakeHistoryList list(kPeer);
  list.show();
  QPushButton* button = list.findChild<QPushButton*>("btn_message_text_1");
  ASSERT_NE(button, nullptr);
  AddPage(&list, "m", 40, kHistoryT0);
  QScrollBar* bar = list.GetVerticalScrollBar();

  // This click starts the one request; reaching the top and clicking again while it is pending
  // must not add another.
  button->click();
  bar->setValue(bar->minimum());
  button->click();
  EXPECT_EQ(list.services->history_queries, std::vector<std::string>{"stu200/0/20"});
  EXPECT_EQ(list.GetHistoryState(), kHistoryLoading);

  struct Case {
    int state;
    const char* text;
    bool enabled;
  };
  const Case cases[] = {{kHistoryLoading, "正在加载历史消息", true},
                        {kHistoryAll, "已加载全部历史消息", false},
                        {kHistoryMore, "点击加载历史消息", true}};
  // The last case leaves the state at kHistoryMore, which lets the next arrival at the top ask
  // again. Another order of cases would break the count of 2 below.
  for (const Case& c : cases) {
    list.SetHistoryState(c.state);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(button->isEnabled(), c.enabled);
  }

  // The bar leaves the top first because a QScrollBar signals only a changed value; setting the
  // minimum where it already stands would announce nothing.
  bar->setValue(bar->maximum());
  bar->setValue(bar->minimum());
  EXPECT_EQ(list.services->history_queries.size(), 2u);
  list.SetHistoryState(kHistoryAll);
  bar->setValue(bar->maximum());
  bar->setValue(bar->minimum());
  EXPECT_EQ(list.services->history_queries.size(), 2u);
}

TEST(BubbleListHistoryTest, AnOlderPageKeepsTheViewOnTheSameMessages) {
  FakeHistoryList list(kPeer);
  list.show();
  // The 1000 minutes leave room for the older page and call for a label between the two pages, so
  // the view has to absorb the label's height too.
  AddPage(&list, "m", 60, kHistoryT0 + 1000 * kMinute);
  QScrollBar* bar = list.GetVerticalScrollBar();
  bar->setValue(bar->minimum());
  ASSERT_EQ(list.services->history_queries.size(), 1u);
  const int seen_at = HistoryRowOf(&list, "m0")->y() - bar->value();

  AddPage(&list, "h", 20, kHistoryT0);
  list.SetHistoryState(kHistoryMore);
  FakeRow* former_top = HistoryRowOf(&list, "m0");
  ASSERT_NE(former_top, nullptr);
  // m0 moves down by the height of 20 rows and a label, so the bar value must grow by the same
  // amount. That also takes the view off the top, which is why making history available again
  // sends no second request.
  EXPECT_EQ(former_top->y() - bar->value(), seen_at);
  EXPECT_EQ(list.services->history_queries.size(), 1u);
}

TEST(BubbleListHistoryTest, ANewMessageAtTheEndFollowsUnlessMutedOrOwnOrLabelled) {
  struct Case {
    const char* name;
    std::string session;
    bool muted;
    int64_t live_time;
    int follow_mode;
  };
  // Each later case differs from the first in a single respect. The last message lies 10 minutes
  // after a and so gets a label above it; the view is then kept although the peer is not muted.
  const Case cases[] = {
      {"peer", kPeer, false, kHistoryT0 + 1000, kFollowBottom},
      {"muted peer", kPeer, true, kHistoryT0 + 1000, kFollowKeepView},
      {"own account", kMe, false, kHistoryT0 + 1000, kFollowKeepView},
      {"label before it", kPeer, false, kHistoryT0 + 10 * kMinute, kFollowKeepView},
  };
  for (const Case& c : cases) {
    FakeHistoryList list(c.session);
    list.services->muted = c.muted;
    list.AddBubble(Message("a", kHistoryT0));
    // Adding the first message may already have set a mode. After this reset, kFollowBottom can
    // come only from the second message.
    list.Follow(kFollowKeepView);
    list.AddBubble(Message("b", c.live_time, true));
    EXPECT_EQ(list.FollowMode(), c.follow_mode) << c.name;
  }
}

// Older messages land above the last row and cannot move the view: nobody is
// asked whether their sender is muted.
TEST(BubbleListHistoryTest, OnlyAMessageAtTheEndAsksWhetherItsSenderIsMuted) {
  FakeHistoryList list(kPeer);
  // In an empty list the first message is also the last, hence one question already.
  list.AddBubble(Message("a", kHistoryT0 + 2000));
  EXPECT_EQ(list.services->mute_questions, 1);
  AddPage(&list, "old", 3, kHistoryT0 - 10000);
  list.AddBubble(Message("between", kHistoryT0 + 1000));
  EXPECT_EQ(list.services->mute_questions, 1);
  list.AddBubble(Message("b", kHistoryT0 + 3000, true));
  EXPECT_EQ(list.services->mute_questions, 2);
  EXPECT_EQ(list.Describe(), "old0 old1 old2 between a b");
}

TEST(BubbleListHistoryTest, ClearingLeavesTheButtonAtTheTopAndAsksForNothing) {
  FakeHistoryList list(kPeer);
  list.show();
  AddPage(&list, "m", 40, kHistoryT0);
  list.AddBubble(Message("late", kHistoryT0 + 100 * kMinute, true));
  // Clearing sends the bar to 0, which must not be taken for the user reaching the top and asking
  // for history.
  list.ClearBubbles();
  EXPECT_TRUE(list.services->history_queries.empty());
  EXPECT_EQ(list.GetEntryCount(), 0);
  EXPECT_TRUE(list.findChildren<FakeRow*>().isEmpty());
  EXPECT_TRUE(list.findChildren<QLabel*>("lb_text_102").isEmpty());
  EXPECT_EQ(list.GetVerticalScrollBar()->value(), 0);
  EXPECT_TRUE(list.findChild<QPushButton*>("btn_message_text_1")->isVisible());

  // Both messages are gone, one with a label above it, so neither a failure nor a refusal may
  // reach a content.
  list.UpdateMessageStatus("late", 1, -1);
  list.UpdateMessageStatus("m3", 2, -1);
  EXPECT_TRUE(list.rows->send_states.empty());
  // The button still asks once the list is filled again.
  list.findChild<QPushButton*>("btn_message_text_1")->click();
  EXPECT_EQ(list.services->history_queries.size(), 1u);
}

TEST(BubbleListHistoryTest, KeepingTheNewestMessagesDropsTheOlderOnesWithTheirRowsAndLabels) {
  struct Case {
    const char* name;
    size_t keep;
    std::string expected;
    std::optional<int64_t> oldest_minute;
  };
  // keep counts messages, not labels. With 2 of "a L10 b L20 c", a goes together with L10, which
  // would otherwise head the list with nothing above it, while L20 stays between b and c. The
  // result is the time of the oldest message kept, or nothing when no message was dropped.
  const Case cases[] = {
      {"a label between kept ones stays", 2, "b L20 c", 10},
      {"the label above the oldest kept goes", 1, "c", 20},
      {"everything fits", 3, "a L10 b L20 c", std::nullopt},
      {"more than there is", 9, "a L10 b L20 c", std::nullopt},
  };
  for (const Case& c : cases) {
    FakeHistoryList list(kPeer);
    list.show();
    list.AddBubble(Message("a", kHistoryT0));
    list.AddBubble(Message("b", kHistoryT0 + 10 * kMinute));
    list.AddBubble(Message("c", kHistoryT0 + 20 * kMinute));
    const std::optional<int64_t> oldest = list.KeepNewest(c.keep);
    EXPECT_EQ(list.Describe(), c.expected) << c.name;
    ASSERT_EQ(oldest.has_value(), c.oldest_minute.has_value()) << c.name;
    if (oldest) {
      EXPECT_EQ(*oldest, kHistoryT0 + *c.oldest_minute * kMinute) << c.name;
    }
    // Dropped messages are gone for good: they may come again as history.
    EXPECT_EQ(HistoryRowOf(&list, "a") == nullptr, c.oldest_minute.has_value()) << c.name;
    list.AddBubble(Message("a", kHistoryT0));
    // rfind with position 0 tests the beginning of the text. In each case a must head the list:
    // put back on top if it was dropped, ignored as a repeated id if it was kept.
    EXPECT_EQ(list.Describe().rfind("a ", 0), 0u) << c.name;
  }
}

// Pictures go through the one-to-one list with its real picture content.
class BubbleListPictureTest : public ::testing::Test {
protected:
  BubbleListPictureTest() : list_(kPeer, 480, 400), services_(std::make_shared<ServiceLog>()) {
    list_.SetServices(FakeServices(services_));
    list_.resize(480, 400);
    list_.show();
  }

  // A url with an empty path makes the list fetch the picture; a path with an empty url needs no
  // fetch. The time is the same for each picture, so they stand in the order added.
  static ImageBubbleInfo Picture(const std::string& id, const std::string& url,
                                 const std::u16string& path) {
    ImageBubbleInfo info;
    info.SetMessageId(id);
    info.SetSenderAccid(kPeer);
    info.SetSessionId(kPeer);
    info.SetMessageTime(kHistoryT0);
    info.SetUrl(url);
    info.SetLocalPath(path);
    info.SetDisplaySize(100, 80);
    return info;
  }

  // Matches the path a content holds, so null can also mean that the picture's content exists but
  // does not have that file yet.
  ImageBubbleForm* Content(const std::string& path) const {
    for (ImageBubbleForm* content : list_.findChildren<ImageBubbleForm*>()) {
      if (content->ImagePath() == UTF8ToUTF16(path)) {
        return content;
      }
    }
    return nullptr;
  }

  // Answers the fetch of url from another thread, as the fetcher does.
  void Answer(size_t fetch, const std::string& path) {
    // The callback is copied, so the stored one stays usable. After join it has returned, but
    // callers still wait for a signal before they look at widgets, because the list's own thread
    // has yet to handle the answer.
    std::thread([done = services_->fetches.at(fetch).second, path] { done(path); }).join();
  }

  // A small picture file in the test's folder; empty when it could not be written.
  std::string SavedPicture() {
    const std::string picture = folder_.filePath("a.png").toStdString();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image.save(QString::fromStdString(picture)) ? picture : std::string();
  }

  P2PBubbleListForm list_;
  std::shared_ptr<ServiceLog> services_;
  QTemporaryDir folder_;
};

TEST_F(BubbleListPictureTest, ADownloadedPictureReachesItsContentOnTheGuiThread) {
  list_.AddBubble(Picture("p1", "https://pic.example/a.png", u""));
  ASSERT_EQ(services_->fetches.size(), 1u);
  EXPECT_EQ(services_->fetches[0].first, "https://pic.example/a.png");
  // The content shows only a file that decodes as a picture.
  const std::string picture = SavedPicture();
  ASSERT_FALSE(picture.empty());
  // Connected before the answer is given, so the signal cannot come before anyone listens.
  SignalWaiter arrived(&list_, &HistoryBubbleListForm::SignalDownLoadImageSuccess);
  Answer(0, picture);
  ASSERT_TRUE(arrived.Wait());
  EXPECT_TRUE(WaitUntil([this, picture] { return Content(picture) != nullptr; }));
}

TEST_F(BubbleListPictureTest, ALocalPictureShowsAtOnceAndNoneStaysEmpty) {
  // Only the path held by the content is checked here, not a decoded image. p2 has neither url nor
  // path and still gets a content, hence two.
  list_.AddBubble(Picture("p1", "", u"/tmp/own.png"));
  list_.AddBubble(Picture("p2", "", u""));
  EXPECT_TRUE(services_->fetches.empty());
  EXPECT_NE(Content("/tmp/own.png"), nullptr);
  EXPECT_EQ(list_.findChildren<ImageBubbleForm*>().size(), 2);
}

TEST_F(BubbleListPictureTest, AFailedOrLateDownloadLeavesTheListWhole) {
  list_.AddBubble(Picture("p1", "https://pic.example/a.png", u""));
  list_.AddBubble(Picture("p2", "https://pic.example/b.png", u""));
  ASSERT_EQ(services_->fetches.size(), 2u);
  SignalWaiter arrived(&list_, &HistoryBubbleListForm::SignalDownLoadImageSuccess);
  // An empty path means failure, and the arrival signal is expected for it as well.
  Answer(0, "");
  ASSERT_TRUE(arrived.Wait(1));
  EXPECT_EQ(list_.findChildren<ImageBubbleForm*>().size(), 2);

  list_.ClearBubbles();
  // This answer finds its message cleared: the signal still comes, but no content may be made for
  // it.
  Answer(1, "/tmp/stu200/b.png");
  ASSERT_TRUE(arrived.Wait(2));
  EXPECT_TRUE(list_.findChildren<ImageBubbleForm*>().isEmpty());
}

// A picture whose download failed says so; a click asks for it again, and the
// second answer shows it.
TEST_F(BubbleListPictureTest, AFailedPictureSaysSoAndAClickFetchesItAgain) {
  list_.AddBubble(Picture("p1", "https://pic.example/a.png", u""));
  ImageBubbleForm* content = list_.findChild<ImageBubbleForm*>();
  ASSERT_NE(content, nullptr);
  SignalWaiter shown(content, &ImageBubbleForm::SignalImageShown);
  Answer(0, "");
  ASSERT_TRUE(shown.Wait(1));
  EXPECT_TRUE(content->IsFailed());
  EXPECT_EQ(content->ImageLabel()->text(), GetLiteralText("picture_failed_click_retry"));

  QTest::mouseClick(content, Qt::LeftButton);
  // The retry is a new entry with the same url, so the second answer goes to fetch 1, not 0.
  ASSERT_EQ(services_->fetches.size(), 2u);
  EXPECT_EQ(services_->fetches[1].first, "https://pic.example/a.png");
  const std::string picture = SavedPicture();
  ASSERT_FALSE(picture.empty());
  Answer(1, picture);
  ASSERT_TRUE(shown.Wait(2));
  EXPECT_FALSE(content->IsFailed());
  EXPECT_FALSE(content->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(BubbleListPictureTest, APictureIsFetchedOnceThoughItsRowIsMadeAgain) {
  list_.AddBubble(Picture("p1", "https://pic.example/a.png", u""));
  std::vector<CalloutBubbleInfo> records;
  for (int i = 0; i < 200; ++i) {
    records.push_back(Message("m" + std::to_string(i), kHistoryT0 + 1000 + i));
  }
  BubbleList batch;
  for (CalloutBubbleInfo& record : records) {
    batch.push_back(&record);
  }
  list_.AddBubbles(batch);
  QScrollBar* bar = list_.GetVerticalScrollBar();
  // The picture's content must really be gone, or going back to the top would prove nothing about
  // making it again. Its fetch is still unanswered at that point, and the count has to stay 1 all
  // the same.
  ASSERT_TRUE(list_.findChildren<ImageBubbleForm*>().isEmpty());
  bar->setValue(bar->minimum());
  ASSERT_EQ(list_.findChildren<ImageBubbleForm*>().size(), 1);
  EXPECT_EQ(services_->fetches.size(), 1u);
}

// The one-to-one list, its rows kept for reuse out of view or not, its entries open.
class OpenP2PList : public P2PBubbleListForm {
public:
  explicit OpenP2PList(bool keep_rows) : P2PBubbleListForm(kPeer, 480, 400), keep_rows_(keep_rows) {
    SetServices(FakeServices(std::make_shared<ServiceLog>()));
    resize(480, 400);
    show();
  }

  // What each entry with a row shows, by message id or "L<time>" for a label.
  std::map<std::string, std::string> Shown() const {
    std::map<std::string, std::string> shown;
    for (size_t i = 0; i < EntryCount(); ++i) {
      const BubbleEntry* entry = EntryAt(i);
      if (entry->Row() == nullptr) {
        continue;
      }
      if (!entry->IsMessage()) {
        // Keyed by the raw time in milliseconds, not by minutes as in Describe. The cast relies on
        // the row of a label entry being a QLabel.
        shown["L" + std::to_string(entry->time)] =
            static_cast<const QLabel*>(entry->Row())->text().toStdString();
        continue;
      }
      const BaseChatBubble* row = entry->MessageRow();
      // The text joins properties a reused row could carry over from its former message: row
      // height, content size, time, the account of a head row and the label texts. A row of 46
      // with a content of 100 by 30 starts as "46 100x30". Records shown this way must be of a
      // kind that yields a content.
      const BaseBubbleForm* content = row->GetBubbleForm();
      std::string text = std::to_string(row->height()) + " " + std::to_string(content->width()) +
                         "x" + std::to_string(content->height()) + " " +
                         std::to_string(row->GetMessageTime());
      if (const auto* head_row = qobject_cast<const HeadBubbleRow*>(row)) {
        text += " " + head_row->GetAccount();
      }
      for (const QLabel* label : content->findChildren<QLabel*>()) {
        text += " [" + label->text().toStdString() + "]";
      }
      shown[entry->Key()] = text;
    }
    return shown;
  }

  // The message id of each row widget alive.
  std::map<const QWidget*, std::string> RowIds() const {
    // Keyed by the widget, so the same pointer under another id on a later screen tells the test
    // that the row was reused.
    std::map<const QWidget*, std::string> ids;
    for (size_t i = 0; i < EntryCount(); ++i) {
      const BubbleEntry* entry = EntryAt(i);
      if (entry->MessageRow() != nullptr) {
        ids[entry->Row()] = entry->Key();
      }
    }
    return ids;
  }

protected:
  bool KeepsRowsOf(const BubbleEntry& entry) const override {
    // With keep_rows_ false no row is kept for reuse. With true the list's own rule still decides,
    // entry by entry.
    return keep_rows_ && P2PBubbleListForm::KeepsRowsOf(entry);
  }

private:
  bool keep_rows_;
};

// Texts of one to four lines, call records and system lines from both sides, with
// a pause before every 15th message.
std::vector<std::unique_ptr<BaseBubbleInfo>> MixedTalk(int count) {
  std::vector<std::unique_ptr<BaseBubbleInfo>> records;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<BaseBubbleInfo> record;
    // 11 is tested first, so c77, a multiple of both 7 and 11, becomes a system line.
    if (i % 11 == 0) {
      auto system = std::make_unique<SystemBubbleInfo>();
      system->SetText(u"加入了群聊" + UTF8ToUTF16(std::to_string(i)));
      record = std::move(system);
      record->SetDirection(kBubbleCentred);
    } else if (i % 7 == 0) {
      auto callout = std::make_unique<CalloutBubbleInfo>();
      callout->SetText(u"通话时长 00:0" + UTF8ToUTF16(std::to_string(i % 10)) + u":12");
      record = std::move(callout);
    } else {
      auto text = std::make_unique<RichTextBubbleInfo>();
      std::string body = "第" + std::to_string(i) + "题";
      // i % 4 adds 0 to 3 sentences: c5 gets one, c10 two. The differing heights mean a reused row
      // has to be laid out again.
      for (int line = 0; line < i % 4; ++line) {
        body += " 这一步为什么要先通分再约分呢，老师能再讲一遍吗";
      }
      text->SetText(body);
      record = std::move(text);
    }
    record->SetMessageId("c" + std::to_string(i));
    record->SetSessionId(kPeer);
    const bool own = i % 3 == 0;
    record->SetSenderAccid(own ? kMe : kPeer);
    // System lines were given kBubbleCentred above and must keep it; the others get their side
    // from own.
    if (record->GetDirection() != kBubbleCentred) {
      record->SetDirection(own ? kBubbleOwn : kBubbleReceived);
    }
    // i / 15 is whole division: c14 is at minute 14 and c15 at 15 + 10 = 25, a gap of 11 that
    // earns a label, while neighbours within a group of 15 are one minute apart.
    record->SetMessageTime(kHistoryT0 + i * kMinute + (i / 15) * 10 * kMinute);
    records.push_back(std::move(record));
  }
  return records;
}

TEST(BubbleListHistoryTest, AKeptRowShowsItsNewMessageAsAFreshRowWould) {
  const auto records = MixedTalk(160);
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  OpenP2PList kept(true);
  OpenP2PList fresh(false);
  kept.AddBubbles(batch);
  fresh.AddBubbles(batch);
  std::map<const QWidget*, std::set<std::string>> ids_per_row;
  QScrollBar* kept_bar = kept.GetVerticalScrollBar();
  QScrollBar* fresh_bar = fresh.GetVerticalScrollBar();
  int screens = 0;
  int compared = 0;
  // From the newest message to the oldest, then back, a screen at a time.
  for (const int step : {-1, 1}) {
    // The limit is checked after the comparison, so the screen at the very top or bottom is
    // compared too.
    do {
      kept_bar->setValue(kept_bar->value() + step * kept_bar->pageStep());
      // The second list copies the value the first one really has, which may differ from the value
      // asked for, so both look at the same stretch.
      fresh_bar->setValue(kept_bar->value());
      QApplication::processEvents();
      const auto shown = kept.Shown();
      const auto expected = fresh.Shown();
      for (const auto& [id, text] : shown) {
        const auto found = expected.find(id);
        // Near the edges the two lists need not hold rows for the same messages, so just the ids
        // present in both are compared. The counts checked after the loop keep the test from
        // passing with too few comparisons.
        if (found != expected.end()) {
          EXPECT_EQ(text, found->second) << "screen " << screens;
          ++compared;
        }
      }
      for (const auto& [row, id] : kept.RowIds()) {
        ids_per_row[row].insert(id);
      }
      ++screens;
    } while (step < 0 ? kept_bar->value() > kept_bar->minimum()
                      : kept_bar->value() < kept_bar->maximum());
  }
  EXPECT_GT(screens, 10);
  EXPECT_GT(compared, 10 * screens);
  // The rows were kept and shown again for other messages.
  EXPECT_TRUE(std::any_of(ids_per_row.begin(), ids_per_row.end(),
                          [](const auto& row) { return row.second.size() > 1; }));
}

TEST_F(BubbleListPictureTest, AKeptPictureIsNotFetchedAgain) {
  list_.AddBubble(Picture("p1", "https://pic.example/a.png", u""));
  // At T0 - 1 this message sorts above the picture, so KeepNewest(1) drops it and keeps p1, whose
  // content and single fetch must stay as they are.
  list_.AddBubble(Message("m0", kHistoryT0 - 1));
  ASSERT_EQ(services_->fetches.size(), 1u);
  ASSERT_TRUE(list_.KeepNewest(1).has_value());
  EXPECT_EQ(services_->fetches.size(), 1u);
  EXPECT_EQ(list_.findChildren<ImageBubbleForm*>().size(), 1);
}

}  // namespace
