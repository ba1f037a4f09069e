/*
 * Tests the message centre form by feeding it the model's notifications and recording what it asks
 * of its services. Open() signs in an account, builds a MessageMainForm whose replaced services
 * write a line to calls_ or answer from the fixture, and then clears the log. A test pushes
 * sessions and messages through MessageViewController or the captured click observer, and compares
 * calls_, the shown chat and the entry counts. Sessions given through Batch() also land in
 * sessions_, which answers the form's lookups.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im/model/im_user_context.h"
#include "im/model/message_view_controller.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/ui/input/sending_form.h"
#include "im/ui/list/base_bubble_list_form.h"
#include "im/ui/message_centre/message_main_form.h"
#include "im/ui/message_centre/message_main_form_ui.h"
#include "im/ui/session/session_list_form.h"
#include "im/ui/team/add_members_form_ex.h"
#include "im/ui/team/member_item_form.h"
#include "im/ui/team/member_list_form.h"
#include "tests/support/program_style_sheets.h"
#include "ui_kit/common_blank_page.h"

namespace {

using Calls = std::vector<std::string>;

constexpr char kTeacherAccount[] = "t100s";

// Signs the IM user context in as one account for a test's lifetime.
class ScopedAccount {
public:
  explicit ScopedAccount(const std::string& accid)
      : previous_(ImUserContext::GetInstance()->GetAccid()) {
    ImUserContext::GetInstance()->Init(accid, "Vexalore");
  }
  ~ScopedAccount() { ImUserContext::GetInstance()->Init(previous_, "Vexalore"); }

private:
  std::string previous_;
};

// Type 1 is a team here and type 0 a chat with one person. The newest last message comes first, so
// the time picks which session the first batch opens.
BaseSessionInfo Session(const std::string& id, int type, int64_t time,
                        const std::u16string& name = u"学员", int members = 0) {
  BaseSessionInfo session;
  session.session_id = id;
  session.session_type = type;
  session.last_message_time = time;
  session.name = name;
  session.member_count = members;
  return session;
}

// The sender has to agree with the direction: the teacher's account for an own message, otherwise
// the session id, which is the peer's account in a chat with one person.
std::unique_ptr<RichTextBubbleInfo> Text(const std::string& session_id, const std::string& msg_id,
                                         int direction, int64_t time) {
  auto bubble = std::make_unique<RichTextBubbleInfo>();
  bubble->SetSessionId(session_id);
  bubble->SetMessageId(msg_id);
  bubble->SetDirection(direction);
  bubble->SetMessageTime(time);
  bubble->SetSenderAccid(direction == kBubbleOwn ? kTeacherAccount : session_id);
  bubble->SetText("你好");
  return bubble;
}

MessageViewController* Views() { return MessageViewController::GetInstance(); }

// The message centre over recording controllers and the program's bubble lists.
class MessageCentreTest : public ::testing::Test {
protected:
  void SetUp() override { Open(kTeacherAccount); }

  void Open(const std::string& accid) {
    form_.reset();
    // The old ScopedAccount has to be gone before the new one is made. Plain assignment would
    // build the new one first and then destroy the old one, whose destructor would sign its
    // earlier account back in over the new.
    account_.reset();
    account_ = std::make_unique<ScopedAccount>(accid);
    // Starts from the program's services and swaps in the fixture's, so a service not named below
    // would still be the program's own.
    MessageCentreServices services = MessageCentreServices::Program();
    services.query_recent_sessions = [this] { calls_.push_back("query sessions"); };
    services.query_mute_and_black_lists = [this] { calls_.push_back("query mute"); };
    services.open_session = [this](const std::string& id, int type) {
      calls_.push_back("open " + id + " " + std::to_string(type));
    };
    // As the model does: the selected session comes back as an added record.
    services.select_session = [this](const std::string& id, int type) {
      calls_.push_back("select " + id + " " + std::to_string(type));
      Views()->NotifySessionUpdated(Session(id, type, 400));
    };
    services.query_history = [this](const std::string& id, int type, int count) {
      calls_.push_back("history " + id + " " + std::to_string(type) + " " + std::to_string(count));
    };
    services.query_team_info = [this](const std::string& id) {
      calls_.push_back("team info " + id);
    };
    services.start_call = [this](const std::string& id, bool audition) {
      calls_.push_back("call " + id + " " + std::to_string(audition));
    };
    // operator[] adds a blank record for an unknown id, so the form gets an empty session instead
    // of a failure.
    services.session_info = [this](const std::string& id) { return sessions_[id]; };
    services.set_current_session = [this](const std::string& id) {
      calls_.push_back("current " + id);
    };
    services.set_window_active = [this](bool active) {
      calls_.push_back("active " + std::to_string(active));
    };
    services.set_centre_shown = [this](bool shown) {
      calls_.push_back("shown " + std::to_string(shown));
    };
    services.set_session_list_requested = [this] { calls_.push_back("list requested"); };
    services.restart_history = [this](const std::string& id, int64_t anchor) {
      calls_.push_back("restart " + id + " " + std::to_string(anchor));
    };
    services.return_freed_memory = [this] { calls_.push_back("return memory"); };
    services.user_info = [this](const std::string& id,
                                std::function<void(const MemberInfo&)> answer) {
      calls_.push_back("user " + id);
      MemberInfo peer;
      peer.accid = id;
      peer.name = u"名字" + std::u16string(id.begin(), id.end());
      answer(peer);
    };
    services.register_session_click = [this](std::function<void(std::string)> observer) {
      // Keeps the form's observer so that tests can click a row by its id; the remover empties it
      // again when the form unregisters.
      click_ = observer;
      return [this] { click_ = nullptr; };
    };
    services.list_friends = [this](std::function<void(const std::vector<std::string>&)> answer) {
      if (friends_) {
        answer(*friends_);
      }
      // An unset friends_ returns false without an answer, meaning that nothing can list friends;
      // a set but empty list is an answer of its own.
      return friends_.has_value();
    };
    form_ = std::make_unique<MessageMainForm>(nullptr, services);
    form_->resize(1000, 616);
    form_->LoadData();
    // Drops what LoadData() asked for, so tests compare only the calls that follow.
    calls_.clear();
  }

  void TearDown() override {
    // Members declared after form_ would be destroyed before it, so the form is let go here, while
    // calls_, click_ and kept_ still exist for its last callbacks.
    form_.reset();
    account_.reset();
  }

  // A batch of sessions as the session controller sends them; the model knows them too.
  void Batch(const std::vector<BaseSessionInfo>& sessions) {
    // The set orders the sessions by their own comparison, whatever order the test lists them in.
    // sessions_ is filled before the form is told, so its lookups find them.
    std::set<BaseSessionInfo> batch;
    for (const BaseSessionInfo& session : sessions) {
      batch.insert(session);
      sessions_[session.session_id] = session;
    }
    Views()->NotifySessionList(batch, 0);
  }

  void Deliver(std::unique_ptr<RichTextBubbleInfo> bubble) {
    // The form gets a plain pointer; moving the unique_ptr into kept_ afterwards does not move the
    // bubble itself, so the pointer stays good.
    Views()->NotifyNewBubbles(BubbleList{bubble.get()});
    kept_.push_back(std::move(bubble));
  }

  // count texts to the session, 1 ms apart from time on, in batches of ten.
  void Flood(const std::string& session_id, int count, int64_t time) {
    for (int i = 0; i < count; i += 10) {
      BubbleList batch;
      for (int j = i; j < std::min(count, i + 10); ++j) {
        kept_.push_back(
            Text(session_id, session_id + std::to_string(j), kBubbleReceived, time + j));
        batch.push_back(kept_.back().get());
      }
      Views()->NotifyNewBubbles(batch);
    }
  }

  // The anchors of the session's restarted histories, in order.
  std::vector<int64_t> Restarts(const std::string& session_id) const {
    std::vector<int64_t> anchors;
    // The blank after the id keeps "stu_a" from matching "stu_ab"; the rest of the line is the
    // anchor, so "restart stu_a 9081" yields 9081.
    const std::string prefix = "restart " + session_id + " ";
    for (const std::string& call : calls_) {
      if (call.rfind(prefix, 0) == 0) {
        anchors.push_back(std::stoll(call.substr(prefix.size())));
      }
    }
    return anchors;
  }

  int Entries(const std::string& session_id) const {
    BaseBubbleListForm* list = form_->FindBubbleList(session_id);
    // -1 sets a missing list apart from an empty one, which gives 0.
    return list == nullptr ? -1 : list->GetEntryCount();
  }

  std::string Shown() const {
    BaseBubbleListForm* list = form_->GetCurrentBubbleList();
    return list == nullptr ? "(none)" : list->GetSessionId();
  }

  QString Title() const { return form_->Ui().lb_peer_name->text(); }

  std::unique_ptr<ScopedAccount> account_;
  std::unique_ptr<MessageMainForm> form_;
  std::map<std::string, BaseSessionInfo> sessions_;
  std::vector<std::unique_ptr<RichTextBubbleInfo>> kept_;
  std::function<void(std::string)> click_;
  std::optional<std::vector<std::string>> friends_;
  Calls calls_;
};

// stu_new has the latest message, 200, so it is opened although it is listed second. Every session
// of the batch gets a list, but history is asked for the opened one alone.
TEST_F(MessageCentreTest, TheFirstBatchOpensItsFirstSessionWithFiveMessagesOfHistory) {
  Batch({Session("stu_old", 0, 100), Session("stu_new", 0, 200), Session("1001", 1, 50)});
  EXPECT_EQ(calls_, (Calls{"open stu_new 0", "history stu_new 0 5"}));
  EXPECT_FALSE(form_->IsEmptyStateShown());
  for (const char* id : {"stu_old", "stu_new", "1001"}) {
    EXPECT_NE(form_->FindBubbleList(id), nullptr) << id;
  }
  calls_.clear();
  Batch({Session("stu_next", 0, 10)});
  EXPECT_EQ(calls_, Calls{}) << "a later page opens nothing";
  EXPECT_NE(form_->FindBubbleList("stu_next"), nullptr);
}

// The history button is a line of link text, and the lists scroll on a thin
// bar without arrows, not on the platform's grey button and bar.
TEST_F(MessageCentreTest, TheHistoryButtonAndTheListsScrollBarsWearTheProgramLooks) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  Batch({Session("stu_a", 0, 200), Session("1001", 1, 100)});
  form_->show();
  for (const char* id : {"stu_a", "1001"}) {
    BaseBubbleListForm* list = form_->FindBubbleList(id);
    ASSERT_NE(list, nullptr) << id;
    auto* history = list->findChild<QPushButton*>("btn_message_text_1");
    ASSERT_NE(history, nullptr) << id;
    QImage drawn(history->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    // DrawChildren without DrawWindowBackground leaves the white fill untouched where the button
    // paints nothing itself, so a pixel that is not white would come from a button face. The
    // points lie near the edges, away from the text.
    history->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const QPoint& at : {QPoint(1, 1), QPoint(history->width() / 2, 1),
                             QPoint(history->width() - 2, history->height() - 2)}) {
      EXPECT_EQ(QColor(drawn.pixel(at)), QColor(Qt::white))
          << id << ": no button face at " << at.x() << ", " << at.y();
    }
    EXPECT_NE(history->palette().color(QPalette::ButtonText), QColor(Qt::black)) << id;
    EXPECT_LE(list->GetVerticalScrollBar()->sizeHint().width(), 8) << id;
  }
  const QList<QScrollBar*> bars = form_->findChildren<QScrollBar*>();
  ASSERT_FALSE(bars.isEmpty());
  for (QScrollBar* bar : bars) {
    if (bar->orientation() == Qt::Vertical) {
      EXPECT_LE(bar->sizeHint().width(), 8) << bar->parent()->parent()->metaObject()->className();
    }
  }
}

TEST_F(MessageCentreTest, AnEmptyFirstBatchShowsTheEmptyPageWhoseTextFollowsTheAccount) {
  struct Case {
    std::string accid;
    QString text;
  };
  const Case cases[] = {
      {"", QString::fromUtf8("您暂时没有任何新消息\n")},
      {kTeacherAccount,
       QString::fromUtf8("您暂时没有任何新消息\n进入\"抢单\"页面，可以抢到全国各地的学员")},
      {"stu200", QString::fromUtf8("您暂时没有任何新消息\n进入\"找老师\"页面，发布辅导需求，"
                                   "3分钟就可以免费找到喜欢的老师啦")},
  };
  for (const Case& c : cases) {
    Open(c.accid);
    Batch({});
    EXPECT_TRUE(form_->IsEmptyStateShown()) << c.accid;
    EXPECT_EQ(form_->GetEmptyPage()->GetTextLabel()->text(), c.text) << c.accid;
    EXPECT_TRUE(form_->Ui().fr_chat_form->isHidden()) << c.accid;
    EXPECT_TRUE(form_->Ui().fr_session_list->isHidden()) << c.accid;
  }
  // A session that arrives leaves the empty page.
  Views()->NotifySessionUpdated(Session("stu_a", 0, 1));
  EXPECT_FALSE(form_->IsEmptyStateShown());
  EXPECT_FALSE(form_->Ui().fr_chat_form->isHidden());
  EXPECT_NE(form_->FindBubbleList("stu_a"), nullptr);
}

TEST_F(MessageCentreTest, ANewMessageGoesToItsSessionsListWhichItGetsWhenItHasNoneYet) {
  Batch({Session("stu_a", 0, 200), Session("stu_b", 0, 100)});
  const int a = Entries("stu_a");
  const int b = Entries("stu_b");
  Deliver(Text("stu_a", "m1", kBubbleReceived, 1000));
  EXPECT_GT(Entries("stu_a"), a);
  EXPECT_EQ(Entries("stu_b"), b);
  // Its row is on a page not shown yet: its list keeps the message for it.
  Deliver(Text("stu_later", "m2", kBubbleReceived, 1001));
  const int later = Entries("stu_later");
  EXPECT_GT(later, 0);
  EXPECT_EQ(Entries("stu_b"), b);
  // stu_later had no row until now, but it already had a list. The later page must take over that
  // list and not build a fresh one, so the count stays the same.
  Views()->NotifySessionList({Session("stu_later", 0, 50)}, 1);
  EXPECT_EQ(Entries("stu_later"), later);
  ASSERT_TRUE(click_);
  click_("stu_later");
  EXPECT_EQ(Shown(), "stu_later");
}

// A flood to a chat the teacher does not look at must not keep every message:
// the chat keeps its newest page and reads the rest again from the message log.
TEST_F(MessageCentreTest, AFloodToAChatNotShownKeepsItsNewestPageAndItsHistoryRestartsThere) {
  Batch({Session("stu_a", 0, 200), Session("stu_b", 0, 100)});
  ASSERT_TRUE(click_);
  click_("stu_a");
  calls_.clear();
  constexpr int kCount = 1000;
  Flood("stu_b", kCount, 5000);
  Flood("stu_a", 100, 9000);
  // Trimming happens while messages pour in, so the end count lies between the kept page and the
  // limit, depending on where the last trim fell.
  EXPECT_LE(Entries("stu_b"), MessageMainForm::kUnshownChatLines);
  EXPECT_GE(Entries("stu_b"), MessageMainForm::kKeptChatPage);
  const std::vector<int64_t> anchors = Restarts("stu_b");
  ASSERT_FALSE(anchors.empty());
  // Past the oldest kept message, one of the newest.
  EXPECT_GE(anchors.back() - 1, 5000 + kCount - MessageMainForm::kUnshownChatLines);
  EXPECT_EQ(form_->FindBubbleList("stu_b")->GetHistoryState(), kHistoryMore);
  // The chat on screen keeps all it shows.
  EXPECT_EQ(Entries("stu_a"), 100);
  EXPECT_TRUE(Restarts("stu_a").empty());
}

TEST_F(MessageCentreTest, LeavingTheCentreKeepsEachChatsNewestPageAndReturnsTheFreedMemory) {
  Batch({Session("stu_a", 0, 300), Session("stu_b", 0, 200), Session("stu_c", 0, 100)});
  form_->show();
  ASSERT_TRUE(click_);
  click_("stu_a");
  Flood("stu_a", 100, 9000);
  Flood("stu_b", 50, 5000);
  Flood("stu_c", 5, 3000);
  calls_.clear();
  form_->hide();
  EXPECT_EQ(Entries("stu_a"), MessageMainForm::kKeptChatPage);
  EXPECT_EQ(Entries("stu_b"), MessageMainForm::kKeptChatPage);
  EXPECT_EQ(Entries("stu_c"), 5);
  // The flood's times run from 9000 to 9099. With a page of K messages the oldest kept is 9100 -
  // K, and the history restarts 1 ms above it: a K of 20 would give 9080 and an anchor of 9081.
  // stu_c has only 5 messages, loses none and so restarts nothing.
  EXPECT_EQ(Restarts("stu_a"),
            std::vector<int64_t>{9000 + 100 - MessageMainForm::kKeptChatPage + 1});
  EXPECT_EQ(Restarts("stu_b"),
            std::vector<int64_t>{5000 + 50 - MessageMainForm::kKeptChatPage + 1});
  EXPECT_TRUE(Restarts("stu_c").empty());
  // Once for the whole hide, not once per chat.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "return memory"), 1);
  // Shown again, the chat goes on below its newest page.
  form_->show();
  // This message has the id "stu_a0" again; the first one of that name was among those dropped by
  // the hide.
  Flood("stu_a", 1, 9100);
  EXPECT_EQ(Entries("stu_a"), MessageMainForm::kKeptChatPage + 1);
}

TEST_F(MessageCentreTest, SendResultsHistoryStatesAndClearedHistoriesReachTheSessionsList) {
  Batch({Session("stu_a", 0, 200)});
  Deliver(Text("stu_a", "own1", kBubbleOwn, 1000));
  Deliver(Text("stu_a", "own2", kBubbleOwn, 2000));
  const int before = Entries("stu_a");
  Views()->NotifySendSucceeded("stu_a", "own1", 1500);
  // Code 408 leaves the message in place even after an earlier success, while kCodeNotInTeam below
  // takes its message out of the list.
  Views()->NotifySendFailed("stu_a", "own1", 408);
  EXPECT_EQ(Entries("stu_a"), before) << "a failed message stays, with its failed state";
  Views()->NotifySendFailed("stu_a", "own2", MessageMainForm::kCodeNotInTeam);
  EXPECT_LT(Entries("stu_a"), before) << "a refused message leaves the list";

  BaseBubbleListForm* list = form_->FindBubbleList("stu_a");
  // The form translates the loading status into the list's own state: kHistoryEmpty, with nothing
  // more to load, becomes kHistoryAll, and a loaded page becomes kHistoryMore.
  Views()->NotifyHistoryLoadingStatus("stu_a", kHistoryEmpty);
  EXPECT_EQ(list->GetHistoryState(), kHistoryAll);
  Views()->NotifyHistoryLoadingStatus("stu_a", kHistoryLoaded);
  EXPECT_EQ(list->GetHistoryState(), kHistoryMore);
  Views()->NotifyClearHistory("stu_a");
  EXPECT_EQ(Entries("stu_a"), 0);
}

// Removing the shown chat moves on to the first row left, stu_a, and removing the last row shows
// the empty page. The calling and member slots then have no session to act on; the final
// comparison shows that they asked for nothing.
TEST_F(MessageCentreTest, ARemovedSessionShowsTheFirstRowOrTheEmptyPage) {
  Batch({Session("stu_a", 0, 300), Session("stu_b", 0, 200)});
  calls_.clear();
  click_("stu_b");
  ASSERT_EQ(Shown(), "stu_b");
  Views()->NotifySessionRemoved("stu_b");
  EXPECT_EQ(Shown(), "stu_a");
  EXPECT_EQ(form_->FindBubbleList("stu_b"), nullptr);
  EXPECT_FALSE(form_->IsEmptyStateShown());
  // A late result for the removed session finds no list.
  Views()->NotifySendSucceeded("stu_b", "gone", 1);

  Views()->NotifySessionRemoved("stu_a");
  EXPECT_EQ(form_->GetCurrentBubbleList(), nullptr);
  EXPECT_EQ(form_->FindBubbleList("stu_a"), nullptr);
  EXPECT_TRUE(form_->IsEmptyStateShown());
  form_->SlotStartCalling();
  form_->SlotShowTeamMembers();
  EXPECT_EQ(calls_, (Calls{"user stu_b", "current stu_b", "user stu_a", "current stu_a"}));
}

// A chat with one person takes its title from user_info and offers the teaching calls; a team
// shows its name and member count, as in "数学班(12)". The name "--" makes the form ask for the
// team's info, and the answer turns "--(3)" into "物理班(4)". In the log, "call stu_a 1" is the
// audition.
TEST_F(MessageCentreTest, TheTitleBarFollowsTheKindOfTheShownSession) {
  Batch({Session("stu_a", 0, 300), Session("1001", 1, 200, u"数学班", 12),
         Session("1002", 1, 100, u"--", 3)});
  calls_.clear();
  const MessageMainFormUI& ui = form_->Ui();
  click_("stu_a");
  EXPECT_EQ(Title(), QString::fromUtf8("名字stu_a"));
  EXPECT_FALSE(ui.btn_start_teaching->isHidden());
  EXPECT_FALSE(ui.btn_start_first_course->isHidden()) << "a teacher's account offers the audition";
  EXPECT_TRUE(ui.btn_team_member->isHidden());
  ui.btn_start_teaching->click();
  ui.btn_start_first_course->click();

  click_("1001");
  EXPECT_EQ(Title(), QString::fromUtf8("数学班(12)"));
  EXPECT_FALSE(ui.btn_team_member->isHidden());
  EXPECT_TRUE(ui.btn_start_teaching->isHidden());
  EXPECT_TRUE(ui.btn_start_first_course->isHidden());

  click_("1002");
  EXPECT_EQ(Title(), QString::fromUtf8("--(3)"));
  Views()->NotifyTeamSessionInfos({{"1002", Session("1002", 1, 100, u"物理班", 4)}});
  EXPECT_EQ(Title(), QString::fromUtf8("物理班(4)"));
  EXPECT_EQ(calls_, (Calls{"user stu_a", "current stu_a", "call stu_a 0", "call stu_a 1",
                           "current 1001", "team info 1002", "current 1002"}));
  EXPECT_EQ(form_->GetSendingForm()->parentWidget(), ui.fr_sending_form);
}

// The audition depends on the signed-in account: a student gets the teaching button without it,
// even when the peer's id looks like a teacher's.
TEST_F(MessageCentreTest, AStudentAccountIsNeverOfferedTheAudition) {
  Open("stu200");
  Batch({Session("t300s", 0, 300)});
  click_("t300s");
  EXPECT_FALSE(form_->Ui().btn_start_teaching->isHidden());
  EXPECT_TRUE(form_->Ui().btn_start_first_course->isHidden());
}

TEST_F(MessageCentreTest, ClickingTheShownSessionAgainChangesNothing) {
  Batch({Session("stu_a", 0, 300)});
  click_("stu_a");
  calls_.clear();
  click_("stu_a");
  EXPECT_EQ(calls_, Calls{});
}

TEST_F(MessageCentreTest, ActivityOfASessionWithoutARowAsksTheControllerToSelectIt) {
  Batch({Session("stu_a", 0, 300)});
  click_("stu_a");
  calls_.clear();
  // The select service answers with an updated session, which gives the row and the list. Showing
  // the chat takes the later selected notice, because stu_a is already on screen.
  Views()->NotifySessionActivated("stu_new", 0, false);
  EXPECT_EQ(calls_, Calls{"select stu_new 0"});
  EXPECT_NE(form_->FindBubbleList("stu_new"), nullptr);
  EXPECT_NE(form_->GetSessionList()->FindRow("stu_new"), nullptr);
  EXPECT_EQ(Shown(), "stu_a") << "with two rows the shown chat stays";
  Views()->NotifySessionSelected("stu_new");
  EXPECT_EQ(Shown(), "stu_new");
}

TEST_F(MessageCentreTest, TheMemberPopUpOfATeamIsMadeOnceAndPlacedAtTheFormsRightEdge) {
  Batch({Session("1001", 1, 200, u"数学班", 2)});
  click_("1001");
  // Away from the screen's corner, so that a position counted twice shows.
  form_->move(100, 80);
  form_->Ui().btn_team_member->click();
  MemberListForm* members = form_->FindMemberList("1001");
  ASSERT_NE(members, nullptr);
  const QPoint origin = form_->mapToGlobal(QPoint(0, 0));
  // The pop-up's right edge lies 27 pixels inside the form's and its top 40 below the form's.
  // Adding the form's position twice would push it about 100 and 80 pixels too far.
  EXPECT_EQ(members->pos(),
            QPoint(origin.x() + form_->width() - members->width() - 27, origin.y() + 40));
  form_->Ui().btn_team_member->click();
  EXPECT_EQ(form_->FindMemberList("1001"), members);
  EXPECT_TRUE(form_->GetAddMembersForm()->isHidden());
}

// Opens the team's member pop-up with the members and releases its add bar.
std::vector<std::string> OfferedCandidates(MessageMainForm& form,
                                           const std::vector<std::string>& members) {
  form.Ui().btn_team_member->click();
  MemberListForm* list = form.FindMemberList("1001");
  Views()->NotifyTeamMembers("1001", members);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(list->AddMemberBar(), &release);
  std::vector<std::string> offered;
  QListWidget* candidates = form.GetAddMembersForm()->Candidates();
  for (int i = 0; i < candidates->count(); ++i) {
    offered.push_back(
        static_cast<MemberItemForm*>(candidates->itemWidget(candidates->item(i)))->GetAccid());
  }
  return offered;
}

// When nothing lists friends, the members themselves are offered. Otherwise friends minus members
// are offered in order and once each: b, c, d, c without a, b gives c, d. When nobody is left the
// list is empty and does not fall back to the members.
TEST_F(MessageCentreTest, AddingMembersOffersTheFriendsWhoAreNotMembersYet) {
  Batch({Session("1001", 1, 200, u"数学班", 2)});
  click_("1001");
  using Accounts = std::vector<std::string>;
  EXPECT_EQ(OfferedCandidates(*form_, {"stu_a", "stu_b"}), (Accounts{"stu_a", "stu_b"}))
      << "nothing lists friends: the members, as before";
  friends_ = Accounts{"stu_b", "stu_c", "stu_d", "stu_c"};
  EXPECT_EQ(OfferedCandidates(*form_, {"stu_a", "stu_b"}), (Accounts{"stu_c", "stu_d"}));
  EXPECT_FALSE(form_->GetAddMembersForm()->isHidden());
  friends_ = Accounts{"stu_a"};
  EXPECT_EQ(OfferedCandidates(*form_, {"stu_a"}), Accounts{});
}

// The order counts as well: the shown flag comes before the active flag both ways.
TEST_F(MessageCentreTest, ShowingAndHidingTheWindowTogglesTheModulesActiveAndShownFlags) {
  form_->show();
  form_->hide();
  EXPECT_EQ(calls_, (Calls{"shown 1", "active 1", "shown 0", "active 0"}));
}

// Had the second LoadData() registered again, the one activation would be logged twice. With no
// other row, the selected session becomes the shown chat at once, hence the user and current
// calls.
TEST_F(MessageCentreTest, ASecondLoadRegistersNothingMore) {
  form_->LoadData();
  EXPECT_EQ(calls_, Calls{});
  Views()->NotifySessionActivated("stu_a", 0, false);
  EXPECT_EQ(calls_, (Calls{"select stu_a 0", "user stu_a", "current stu_a"}));
}

}  // namespace
