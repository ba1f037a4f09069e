/*
 * Feeds session records through the message model and checks the rows the list builds from them:
 * order, unread badge, mute mark, name, last message, menu, history and paging. Load hands the
 * model an answer of recent sessions, the model publishes pages, and the observer from SetUp notes
 * each page's flag and passes the page to the list. Clicks and menu choices go the other way, to
 * the controllers and on to requests that WaitSent picks up. Effects that may come later are
 * awaited with WaitUntil, while direct notifications are checked at once.
 */
#include "im/ui/session/session_list_form.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "im/model/chat_controller.h"
#include "im/model/im_user_context.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/ui/menu/custom_menu_item.h"
#include "im/ui/menu/my_menu.h"
#include "im/ui/session/session_item_form.h"
#include "im_session_fixture.h"
#include "platform/nim/nim_msglog.h"
#include "tests/support/wait_until.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

// One recent session as a test writes it. For example {"pin_t1", 3000, 0, true} is a pinned
// personal chat with time 3000 and nothing unread; trailing fields left out take the defaults.
struct ListedSession {
  ListedSession(std::string id_, int64_t time_ = 1000, int unread_ = 0, bool top_ = false,
                std::string body_ = {}, int type_ = kSessionTypeP2P)
      : id(std::move(id_)),
        time(time_),
        unread(unread_),
        top(top_),
        body(std::move(body_)),
        type(type_) {}
  std::string id;
  int64_t time;
  int unread;
  bool top;
  std::string body;
  int type;
};

nim::SessionData Entry(const ListedSession& session) {
  nim::SessionData entry;
  entry.id = session.id;
  entry.msg_time = session.time;
  entry.unread_count = session.unread;
  entry.placed_on_top = session.top;
  entry.msg_body = session.body;
  entry.type = session.type;
  return entry;
}

BaseSessionInfo Record(const std::string& id, int type = kSessionTypeP2P) {
  BaseSessionInfo record;
  record.session_id = id;
  record.session_type = type;
  return record;
}

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

MessageViewController* SessionListTestViews() { return MessageViewController::GetInstance(); }

// The list as the message centre drives it: every page of the IM model goes to it.
class SessionListTest : public ImSessionTest {
protected:
  void SetUp() override {
    ImSessionTest::SetUp();
    SessionObserver centre;
    // The observer captures the fixture, so its registration must not outlive the test; it is kept
    // in removers_ with the others.
    centre.OnSessionList = [this](std::set<BaseSessionInfo> page, int flag) {
      pages_.push_back(flag);
      list_.AddSessions(page);
    };
    removers_ += SessionListTestViews()->RegisterSessionObserver(centre);
  }

  // The IM service's recent sessions: the first ten not shown yet reach the list.
  void Load(const std::vector<ListedSession>& sessions) {
    nim::SessionDataList answer;
    for (const ListedSession& session : sessions) {
      answer.sessions.push_back(Entry(session));
    }
    MessageModuler::GetInstance()->OnQueryChatList(0, answer);
  }

  std::vector<std::string> Order() const {
    std::vector<std::string> order;
    for (SessionItemForm* row : list_.Rows()) {
      order.push_back(row->GetSessionId());
    }
    return order;
  }

  // The id has to be listed: a missing row is recorded as a failure, but null is still returned
  // and the test goes on.
  SessionItemForm* Row(const std::string& id) const {
    SessionItemForm* row = list_.FindRow(id);
    EXPECT_NE(row, nullptr) << id;
    return row;
  }

  // Opens the row's menu as a right click does and clicks the entry.
  static void ChooseMenuEntry(SessionItemForm* row, int id) {
    row->SlotOpenContextMenu(QPoint(3, 3));
    ASSERT_NE(row->Menu()->GetItem(id), nullptr) << id;
    LeftPress(row->Menu()->GetItem(id));
  }

  static QString MenuText(SessionItemForm* row, int id) {
    return row->Menu()->GetItem(id)->GetText();
  }

  // Twenty-five sessions, prefix_100 newest, the first page of them in a shown list;
  // the pages recorded from then on.
  QScrollBar* ShowFirstOfThreePages(const std::string& prefix) {
    std::vector<ListedSession> sessions;
    for (int i = 0; i < 25; ++i) {
      // Times fall by one from 10000, so the numbers 100 to 124 run from the newest session to the
      // oldest.
      sessions.push_back({prefix + std::to_string(100 + i), 10000 - i});
    }
    Load(sessions);
    EXPECT_EQ(list_.RowCount(), 10);
    // The fixed height of 400 is less than ten rows need, so the scroll bar gets a range once the
    // layout has run.
    list_.resize(280, 400);
    list_.show();
    pages_.clear();
    return list_.ScrollArea()->verticalScrollBar();
  }

  SessionListForm list_;
  // Flags of the pages delivered, in order of arrival. Its length tells how many pages came, even
  // when a page added no row.
  std::vector<int> pages_;
};

TEST_F(SessionListTest, PagesKeepTheModelOrderAndSkipSessionsThatHaveARow) {
  // The pinned session leads although its time of 500 is the lowest; the other two follow from
  // newest to oldest.
  Load({{"order_old", 1000}, {"order_new", 3000}, {"order_top", 500, 0, true}});
  EXPECT_EQ(Order(), (std::vector<std::string>{"order_top", "order_new", "order_old"}));

  BaseSessionInfo known = Record("order_new");
  known.last_message_summary = u"不该出现";
  // A session that has a row is skipped, not updated, so the summary given here must not appear.
  // The unknown one is appended at the end.
  list_.AddSessions({known, Record("order_later")});
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"order_top", "order_new", "order_old", "order_later"}));
  EXPECT_EQ(list_.RowCount(), 4);
  EXPECT_NE(Row("order_new")->SummaryLabel()->text(), QStringLiteral("不该出现"));
}

TEST_F(SessionListTest, AddedAndActiveSessionsGoBelowThePinnedOnesPinnedOnesOnTop) {
  Load({{"place_p1", 3000, 0, true},
        {"place_p2", 2000, 0, true},
        {"place_x", 900},
        {"place_y", 800}});
  // A new session that is not pinned goes right below the two pinned rows and above the older
  // unpinned ones.
  list_.AddSession(Record("place_z"));
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"place_p1", "place_p2", "place_z", "place_x", "place_y"}));
  list_.MoveBelowPinned("place_y");
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"place_p1", "place_p2", "place_y", "place_z", "place_x"}));
  BaseSessionInfo pinned = Record("place_w");
  pinned.pinned = true;
  // A pinned session goes to the very front, above the rows pinned before it.
  list_.AddSession(pinned);
  EXPECT_EQ(Order().front(), "place_w");

  // None of the four calls may add, move or remove a row when the id has none.
  const std::vector<std::string> before = Order();
  list_.MoveToTop("place_unknown");
  list_.MoveBelowPinned("place_unknown");
  list_.RemoveSession("place_unknown");
  list_.SelectSession("place_unknown");
  EXPECT_EQ(Order(), before);
}

TEST_F(SessionListTest, PinningFromTheRowMenuComesBackAndMovesTheRow) {
  Load({{"pin_t1", 3000, 0, true}, {"pin_t2", 2000, 0, true}, {"pin_u", 1000}});
  SessionItemForm* row = Row("pin_u");

  ChooseMenuEntry(row, SessionItemForm::kMenuTop);
  // The entry's text is checked right after the click, whereas the move is waited for, as it may
  // come only with the answer to the request.
  EXPECT_EQ(MenuText(row, SessionItemForm::kMenuTop), QStringLiteral("取消置顶"));
  ASSERT_TRUE(WaitUntil([&] { return Order().front() == "pin_u"; }));
  EXPECT_TRUE(row->IsOnTop());

  // Unpinning the top one of three pinned rows puts it below the other two.
  ChooseMenuEntry(row, SessionItemForm::kMenuTop);
  EXPECT_EQ(MenuText(row, SessionItemForm::kMenuTop), QStringLiteral("置顶该会话"));
  ASSERT_TRUE(WaitUntil([&] { return Order().back() == "pin_u"; }));
  EXPECT_EQ(Order(), (std::vector<std::string>{"pin_t1", "pin_t2", "pin_u"}));
  EXPECT_FALSE(row->IsOnTop());

  // This row is pinned already, so a repeated notification must not lift it above pin_t1.
  SessionListTestViews()->NotifySessionTop("pin_t2", true);
  EXPECT_EQ(Order(), (std::vector<std::string>{"pin_t1", "pin_t2", "pin_u"}));
}

TEST_F(SessionListTest, TheMenuFollowsTheSessionKindAndTheSignedInAccount) {
  struct Case {
    int type;
    std::string own_accid;
    std::vector<int> entries;
    int height;
    QString detail;
  };
  // The detail entry has id 2 and is missing for a team and when no account is signed in. The
  // first two cases differ only in the account, so the text of that entry follows the account. The
  // heights are 30 plus 30 per entry: five give 180, four 150 and three 120.
  const std::vector<Case> cases = {
      {kSessionTypeP2P, kTeacher, {0, 1, 2, 3, 4}, 180, QStringLiteral("查看老师详情")},
      {kSessionTypeP2P, "t100s", {0, 1, 2, 3, 4}, 180, QStringLiteral("查看学生详情")},
      {kSessionTypeP2P, "", {0, 1, 3, 4}, 150, QString()},
      {kSessionTypeTeam, kTeacher, {0, 1, 3}, 120, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own_accid + " " + std::to_string(c.type));
    ImUserContext::GetInstance()->Init(c.own_accid, "Vexalore");
    SessionItemForm row(Record("menu_kind", c.type));
    row.SlotOpenContextMenu(QPoint(1, 1));
    std::vector<int> entries;
    // Probes one id beyond the highest expected, so a surplus entry with id 5 would be noticed.
    for (int id = 0; id < 6; ++id) {
      if (row.Menu()->GetItem(id) != nullptr) {
        entries.push_back(id);
      }
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(row.Menu()->height(), c.height);
    EXPECT_EQ(row.Menu()->width(), 130);
    if (!c.detail.isEmpty()) {
      EXPECT_EQ(MenuText(&row, SessionItemForm::kMenuDetail), c.detail);
    }
    row.Menu()->hide();
  }
  // The user context is shared by the whole process, so the usual account is put back for the
  // tests that follow.
  ImUserContext::GetInstance()->Init(kTeacher, "Vexalore");
}

TEST_F(SessionListTest, MenuActionsReachTheControllers) {
  // The listener is added once per process and not removed here, so the vector it writes to must
  // live as long. It is therefore allocated once and never freed, and cleared at the start of each
  // run of this test.
  static std::vector<MenuOptionInfo>* details = [] {
    auto* heard = new std::vector<MenuOptionInfo>;
    ImUserListener listener;
    listener.OnShowDetail = [heard](MenuOptionInfo option) { heard->push_back(option); };
    ImUserContext::GetInstance()->AddListener(listener);
    return heard;
  }();
  details->clear();
  std::vector<std::string> cleared;
  ChatObserver chat;
  chat.OnHistoryCleared = [&cleared](std::string id) { cleared.push_back(id); };
  removers_ += SessionListTestViews()->RegisterChatObserver(chat);
  Load({{kMarkupPeer, 1000}});
  SessionItemForm* row = Row(kMarkupPeer);

  ChooseMenuEntry(row, SessionItemForm::kMenuDetail);
  ASSERT_EQ(details->size(), 1u);
  EXPECT_EQ(details->front().accid, kMarkupPeer);
  // The session was loaded with nothing but its id and time, so the user id has to come from
  // somewhere other than the session record.
  EXPECT_EQ(details->front().user_id, kMarkupUserId);
  EXPECT_EQ(details->front().option, 2);

  ChooseMenuEntry(row, SessionItemForm::kMenuClear);
  EXPECT_EQ(cleared, std::vector<std::string>{kMarkupPeer});

  ChooseMenuEntry(row, SessionItemForm::kMenuMute);
  // The icon is tested for null first, because a row that was never muted may not have one yet.
  ASSERT_TRUE(WaitUntil([&] { return row->SilenceIcon() && !row->SilenceIcon()->isHidden(); }));
  EXPECT_EQ(MenuText(row, SessionItemForm::kMenuMute), QStringLiteral("开启新消息提醒"));
  // The same entry works as a switch: choosing it again turns the reminders back on and restores
  // its first text.
  ChooseMenuEntry(row, SessionItemForm::kMenuMute);
  ASSERT_TRUE(WaitUntil([&] { return row->SilenceIcon()->isHidden(); }));
  EXPECT_EQ(MenuText(row, SessionItemForm::kMenuMute), QStringLiteral("消息免打扰"));

  // Deleting comes last, since the row and its menu may not be there afterwards.
  ChooseMenuEntry(row, SessionItemForm::kMenuDelete);
  EXPECT_EQ(WaitSent("delete_session")["id"].asString(), kMarkupPeer);
}

TEST_F(SessionListTest, TheBadgeShowsTheUnreadCountCappedAndHidesWhenMuted) {
  // 99 is the highest number shown, so 150 unread messages look the same as 99.
  const std::vector<std::pair<int, QString>> cases = {{5, "5"}, {99, "99"}, {150, "99"}};
  for (const auto& [count, shown] : cases) {
    SCOPED_TRACE(count);
    BaseSessionInfo record = Record("badge_peer");
    record.unread_count = count;
    SessionItemForm row(record);
    EXPECT_EQ(row.UnreadBadge()->text(), shown);
    EXPECT_FALSE(row.UnreadBadge()->isHidden());
    row.UpdateUnreadCount(0);
    EXPECT_TRUE(row.UnreadBadge()->isHidden());
  }

  // Muting comes before loading, so the row is muted from the moment it is built. It then hides
  // the badge and puts the count in front of the summary, here as [3条].
  SetMuted("badge_muted", true);
  Load({{"badge_muted", NowMs(), 3, false, "下课了"}});
  SessionItemForm* row = Row("badge_muted");
  EXPECT_TRUE(row->UnreadBadge()->isHidden());
  ASSERT_NE(row->SilenceIcon(), nullptr);
  EXPECT_FALSE(row->SilenceIcon()->isHidden());
  EXPECT_TRUE(row->SummaryLabel()->text().startsWith(QStringLiteral("[3条]")))
      << row->SummaryLabel()->text().toStdString();

  SessionListTestViews()->NotifySessionUnreadCount("badge_muted", 4);
  EXPECT_TRUE(row->SummaryLabel()->text().startsWith(QStringLiteral("[4条]")));
  // The count of 4 arrived while the badge was hidden. Unmuting must show that number, not the
  // earlier 3, and take the prefix off the summary again.
  SetMuted("badge_muted", false);
  EXPECT_EQ(row->UnreadBadge()->text(), "4");
  EXPECT_FALSE(row->UnreadBadge()->isHidden());
  EXPECT_TRUE(row->SilenceIcon()->isHidden());
  EXPECT_EQ(row->SummaryLabel()->text(), QStringLiteral("下课了"));
}

TEST_F(SessionListTest, AnOlderLastMessageNeverReplacesANewerOne) {
  SessionItemForm row(Record("last_peer"));
  // A time of 0 sets the text but leaves the time label empty.
  row.SetLastMessage(u"first", 0);
  EXPECT_EQ(row.SummaryLabel()->text(), "first");
  EXPECT_TRUE(row.TimeLabel()->text().isEmpty());

  const int64_t later = NowMs() + 60000;
  row.SetLastMessage(u"newer", later);
  const QString time_text = row.TimeLabel()->text();
  EXPECT_FALSE(time_text.isEmpty());
  // One millisecond older is enough to be ignored, while the equal time in the next call replaces
  // the text. So the rule is "not older", not "newer".
  row.SetLastMessage(u"older", later - 1);
  EXPECT_EQ(row.SummaryLabel()->text(), "newer");
  row.SetLastMessage(u"same", later);
  EXPECT_EQ(row.SummaryLabel()->text(), "same");
  // An empty text is passed over even though its time is the newest.
  row.SetLastMessage(u"", later + 1);
  EXPECT_EQ(row.SummaryLabel()->text(), "same");
  EXPECT_EQ(row.TimeLabel()->text(), time_text);
}

TEST_F(SessionListTest, PeerNamesAreShownAsTextAndTeamsWithTheirMemberCount) {
  SessionItemForm peer(Record(kMarkupPeer));
  // The label reads "--" until the peer's name is known.
  ASSERT_TRUE(WaitUntil([&] { return peer.NameLabel()->text() != "--"; }));
  EXPECT_EQ(peer.NameLabel()->textFormat(), Qt::PlainText);
  // Only the first three characters are compared because the end of a long name may be elided.
  // They are "<b>", which also shows that the markup is kept as plain text.
  EXPECT_TRUE(QString::fromUtf8(kMarkupName).startsWith(peer.NameLabel()->text().left(3)));
  EXPECT_TRUE(peer.NameLabel()->text().startsWith(QStringLiteral("<b>")));
  EXPECT_EQ(peer.SummaryLabel()->textFormat(), Qt::PlainText);

  SessionItemForm team(Record("name_team", kSessionTypeTeam));
  EXPECT_EQ(team.Head()->GetHeadImagePath(), u"res/images/image_message/team_head.png");
  BaseSessionInfo update = Record("name_team", kSessionTypeTeam);
  // The member count is added to the name in brackets, so this name with 12 members reads 一班(12).
  update.name = u"一班";
  update.member_count = 12;
  team.UpdateSession(update);
  EXPECT_EQ(team.NameLabel()->text(), QStringLiteral("一班(12)"));
}

TEST_F(SessionListTest, RowsFollowTheModelsTeamRecordsAndLastMessages) {
  Load({{"follow_team", 1000, 0, false, "", kSessionTypeTeam}, {"follow_peer", 900}});
  Json::Value answer;
  answer["code"] = 200;
  answer["tid"] = "follow_team";
  answer["info"]["tid"] = "follow_team";
  answer["info"]["name"] = "<i>二</i>";
  answer["info"]["valid"] = 1;
  answer["info"]["member_count"] = 7;
  // Listing the team leads to a query for its record. The test replies in place of the service,
  // and the name with its 7 members becomes <i>二</i>(7) before eliding.
  Answer(WaitSent("query_team_info"), "team_info", answer);
  SessionItemForm* team = Row("follow_team");
  ASSERT_TRUE(WaitUntil([&] { return team->NameLabel()->text() != "--"; }));
  // Shown as text, elided to 105 pixels like every name.
  EXPECT_EQ(team->NameLabel()->text(), team->NameLabel()->fontMetrics().elidedText(
                                           QStringLiteral("<i>二</i>(7)"), Qt::ElideRight, 105));
  // An earlier test's team may still ask for its members late: skip its query.
  Json::Value members = WaitSent("query_team_members");
  // A null value ends the loop as well, so a query that never comes fails the check below instead
  // of keeping the test here.
  while (!members.isNull() && members["tid"].asString() != "follow_team") {
    members = WaitSent("query_team_members");
  }
  EXPECT_EQ(members["tid"].asString(), "follow_team");

  SessionListTestViews()->NotifySessionLastMessage("follow_peer", u"好的", NowMs());
  EXPECT_EQ(Row("follow_peer")->SummaryLabel()->text(), QStringLiteral("好的"));
  // A message for a session without a row must not create one: the two loaded rows remain.
  SessionListTestViews()->NotifySessionLastMessage("follow_nobody", u"x", NowMs());
  EXPECT_EQ(list_.RowCount(), 2);
}

TEST_F(SessionListTest, ALeftClickReadsTheSessionAndSelectsOnlyThatRow) {
  std::vector<std::string> clicked;
  removers_ += ChatController::GetInstance()->RegisterSessionClickObserver(
      [&clicked](std::string id) { clicked.push_back(id); });
  // Only click_a has unread messages, so only the click on it may send a reset request.
  Load({{"click_a", 2000, 30}, {"click_b", 1000}});
  SessionItemForm* a = Row("click_a");
  SessionItemForm* b = Row("click_b");

  LeftPress(a);
  EXPECT_EQ(clicked, std::vector<std::string>{"click_a"});
  EXPECT_EQ(WaitSent("reset_unread")["id"].asString(), "click_a");
  EXPECT_TRUE(a->IsSelected());
  LeftPress(b);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  // The absence of a request cannot be waited for, so Settle gives an unwanted one time to show
  // up. The request for click_a was already taken by WaitSent above.
  Settle();
  EXPECT_TRUE(SentOfType("reset_unread").empty());

  // Messages that arrive for the row already selected are marked read without another click. The
  // second call finds nothing unread and must send nothing.
  SessionListTestViews()->NotifySessionUnreadCount("click_b", 4);
  list_.MarkSelectedRead();
  EXPECT_EQ(WaitSent("reset_unread")["id"].asString(), "click_b");
  list_.MarkSelectedRead();
  Settle();
  EXPECT_TRUE(SentOfType("reset_unread").empty());
}

// A click loads the history a row's unread count asks for, at most 20; a row
// without unread messages loads 5 on its first click only.
TEST_F(SessionListTest, AClickLoadsAsMuchHistoryAsTheUnreadCountAsks) {
  for (const char* id : {"hist_unread", "hist_read"}) {
    // Thirty messages are more than either limit, so the sizes loaded below, 20 and 5, come from
    // the limits and not from a short history.
    for (int i = 0; i < 30; ++i) {
      nim::IMMessage message;
      message.from_id = id;
      message.to_accid = kTeacher;
      message.talk_id = id;
      message.client_msg_id = std::string(id) + "_" + std::to_string(i);
      message.msg_body = "m" + std::to_string(i);
      message.time = 1000 + i;
      bool written = false;
      nim::MsgLog::WriteMsglogOnlyAsync(id, 0, message.client_msg_id, message, false,
                                        [&written](int, const std::string&) { written = true; });
      // Each write is waited for before the next pass, because its callback sets a local variable
      // of this pass.
      ASSERT_TRUE(WaitUntil([&written] { return written; }));
    }
  }
  // Sizes of the batches per session, in order. A second load would add a second number, so
  // comparing the whole vector also proves that there was only one.
  std::map<std::string, std::vector<size_t>> loaded;
  ChatObserver chat;
  chat.OnNewBubbles = [&loaded](BubbleList bubbles) {
    // An empty batch has no front element to take the session id from.
    if (!bubbles.empty()) {
      loaded[bubbles.front()->GetSessionId()].push_back(bubbles.size());
    }
  };
  removers_ += SessionListTestViews()->RegisterChatObserver(chat);
  Load({{"hist_unread", 2000, 30}, {"hist_read", 1000}});

  LeftPress(Row("hist_unread"));
  ASSERT_TRUE(WaitUntil([&] { return loaded.count("hist_unread") > 0; }));
  EXPECT_EQ(loaded["hist_unread"], std::vector<size_t>{20});
  LeftPress(Row("hist_read"));
  ASSERT_TRUE(WaitUntil([&] { return loaded.count("hist_read") > 0; }));
  EXPECT_EQ(loaded["hist_read"], std::vector<size_t>{5});
  LeftPress(Row("hist_read"));
  // Gives an unwanted second load time to arrive before the unchanged vector is checked.
  Settle();
  EXPECT_EQ(loaded["hist_read"], std::vector<size_t>{5});
}

TEST_F(SessionListTest, RemovingTheSelectedRowSelectsNoOtherUntilAsked) {
  Load({{"remove_a", 2000}, {"remove_b", 1000}});
  list_.SelectSession("remove_a");
  // The pointer turns null when the row is destroyed. It is checked straight after the removal, so
  // the row has to be deleted at once and not later through the event loop.
  QPointer<SessionItemForm> removed = Row("remove_a");
  ASSERT_TRUE(removed->IsSelected());
  list_.RemoveSession("remove_a");
  EXPECT_TRUE(removed.isNull());
  EXPECT_EQ(list_.FindRow("remove_a"), nullptr);
  // The neighbour stays unselected; a row is selected again only when SelectFirstSession is
  // called, which returns the id it chose.
  EXPECT_FALSE(Row("remove_b")->IsSelected());
  EXPECT_EQ(list_.SelectFirstSession(), "remove_b");
  EXPECT_TRUE(Row("remove_b")->IsSelected());
}

TEST_F(SessionListTest, ScrollingToTheEndAsksForTheNextPage) {
  QScrollBar* bar = ShowFirstOfThreePages("page_");
  // The second page brings ten rows and the third the last five, so the counts go 20, 25. The
  // third turn adds no row, yet a page with flag 1 still arrives, which makes three flags in all.
  for (int rows : {20, 25, 25}) {
    // The range grows only after the new rows are laid out. Without this wait the bar could
    // already stand at its maximum, and setting the same value again would signal no scrolling.
    ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > bar->value(); }));
    bar->setValue(bar->maximum());
    EXPECT_EQ(list_.RowCount(), rows);
  }
  EXPECT_EQ(pages_, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Order().back(), "page_124");

  // A wheel notch moves 35 pixels and never past the ends of the range.
  const int top = bar->maximum();
  struct Notch {
    int start;
    int angle;
    int expected;
  };
  // From 20 a notch up would reach -15 and stops at 0, from 40 it reaches 5, and from five below
  // the end a notch down stops at the end.
  for (const Notch& notch : std::vector<Notch>{{20, 120, 0}, {40, 120, 5}, {top - 5, -120, top}}) {
    bar->setValue(notch.start);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, notch.angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(bar->value(), notch.expected) << notch.start;
  }
}

// Rows removed from a list that no longer fills its height leave no way to scroll
// to its end, so the next page comes by itself; the rows left close up.
TEST_F(SessionListTest, RemovingRowsUntilTheListNoLongerFillsBringsTheNextPage) {
  QScrollBar* bar = ShowFirstOfThreePages("gone_");
  ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > 0; }));
  // Only pages that follow the removals are to be counted.
  pages_.clear();
  // Removes seven of the ten rows, 101 to 107, and leaves 100, 108 and 109. The next page adds 110
  // to 119, which makes the thirteen rows expected below.
  for (int i = 101; i < 108; ++i) {
    list_.RemoveSession("gone_" + std::to_string(i));
  }
  ASSERT_TRUE(WaitUntil([&] { return list_.RowCount() > 3; }));
  // Exactly one page comes, as the list is then long enough and asks for no more.
  EXPECT_EQ(pages_, (std::vector<int>{1}));
  EXPECT_EQ(Order(),
            (std::vector<std::string>{"gone_100", "gone_108", "gone_109", "gone_110", "gone_111",
                                      "gone_112", "gone_113", "gone_114", "gone_115", "gone_116",
                                      "gone_117", "gone_118", "gone_119"}));
  // The second row must start where the first one ends, so the removed rows leave no gap. The
  // layout may need a moment for this.
  ASSERT_TRUE(WaitUntil([&] { return Row("gone_108")->y() == Row("gone_100")->height(); }));
}

TEST_F(SessionListTest, TheBackgroundFollowsHoverSelectionAndPinning) {
  SessionItemForm row(Record("colour_peer"));
  // The colour is read from the palette, so the row need not be shown or painted.
  const auto background = [&row] { return row.palette().color(row.backgroundRole()).name(); };
  const auto send = [&row](QEvent::Type type) {
    QEvent event(type);
    QApplication::sendEvent(&row, &event);
  };
  EXPECT_EQ(background(), "#ffffff");
  send(QEvent::Enter);
  EXPECT_EQ(background(), "#f0f6fa");
  send(QEvent::Leave);
  EXPECT_EQ(background(), "#ffffff");
  row.SetOnTop(true);
  EXPECT_EQ(background(), "#f5f5f5");
  // When the pointer leaves a pinned row, the colour goes back to the pinned grey and not to
  // white.
  send(QEvent::Enter);
  send(QEvent::Leave);
  EXPECT_EQ(background(), "#f5f5f5");
  row.Select();
  // A selected row keeps the highlight colour after the pointer has left.
  send(QEvent::Leave);
  EXPECT_EQ(background(), "#f0f6fa");
  // Taking the highlight away also ends the selection. The row is still pinned, so it falls back
  // to the pinned grey.
  row.SetHighlighted(false);
  EXPECT_FALSE(row.IsSelected());
  EXPECT_EQ(background(), "#f5f5f5");
}

// The count is of unread messages: "共0条消息" above a listed chat read as if it held none.
TEST_F(SessionListTest, TheHeaderShowsTheTotalUnreadCountAsUnreadMessages) {
  // A total of 0 is still written out. The number is the notified total and not the number of
  // rows, of which this list has none.
  SessionListTestViews()->NotifyUnreadCount(0);
  EXPECT_EQ(list_.TotalLabel()->text(), QStringLiteral("共0条未读消息"));
  SessionListTestViews()->NotifyUnreadCount(12);
  EXPECT_EQ(list_.TotalLabel()->text(), QStringLiteral("共12条未读消息"));
}

}  // namespace
