/*
 * Checks the rows that frame a message and the chat room contents placed in them: sizes, head
 * position, names, portraits, the copy menu and send states. A head row asks the user cache for
 * its account's profile while it is being built; HeldPeerInfo catches that request and keeps the
 * callback until the test calls Answer, so a test decides what happens to the row before the
 * reply. HeadRowKinds is the table of expected values shared by the tests that loop over head
 * rows. The requester, head fetcher, own portrait, clipboard and toast are process-wide, so tests
 * that replace the first three put them back.
 */
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/user_folders.h"
#include "im/service/manager/user_cache.h"
#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"
#include "im/ui/bubble/contents/chat_room_system_bubble_form.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"
#include "im/ui/bubble/rows/p2p_left_bubble.h"
#include "im/ui/bubble/rows/p2p_middle_bubble_form.h"
#include "im/ui/bubble/rows/p2p_right_bubble.h"
#include "im/ui/bubble/rows/team_left_bubble_form.h"
#include "im/ui/bubble/rows/team_right_bubble_form.h"
#include "im/ui/menu/custom_menu_item.h"
#include "im/ui/menu/my_menu.h"
#include "service/api_result.h"
#include "service/current_user_info.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/head_image_fetcher.h"
#include "ui_kit/s_toast.h"

namespace {

// A content that keeps the size it was given, like every real content does.
class SizedContent : public BaseBubbleForm {
public:
  // A fixed size keeps layouts from stretching the content, so a size that differs after
  // SetBubbleForm was set by the row itself.
  explicit SizedContent(QSize size) { setFixedSize(size); }
  void SetSendState(int /*state*/) override {}
};

// Holds the peer-info requests of the user cache until a test answers them, on
// the GUI thread as the cache's queued reply would.
class HeldPeerInfo {
public:
  // The lambda holds this, so the object must stay in place for as long as it is installed. One
  // callback is kept per path, and a second request for the same path replaces the first.
  HeldPeerInfo() {
    UserCache::GetInstance()->SetPeerInfoRequester(
        [this](const std::string& path, const ApiResultCallback& done) { held_[path] = done; });
  }
  // Takes the requester out before held_ is destroyed, so no later request can reach a dead
  // object.
  ~HeldPeerInfo() { UserCache::GetInstance()->SetPeerInfoRequester(nullptr); }

  // True only while a request is waiting; Answer removes the entry, so the result is false again
  // afterwards.
  bool Asked(const std::string& accid) const { return held_.count(Path(accid)) != 0; }

  // Delivers a successful reply synchronously: the callback has run when this returns. The account
  // must have a waiting request. A failed ASSERT leaves only this function, so the calling test
  // goes on to its own checks.
  void Answer(const std::string& accid, const std::string& name,
              const std::string& portrait = std::string()) {
    ApiResult result;
    // Name and portrait are quoted by the JSON library because tests pass names with double quotes
    // in them, which would otherwise end the string early and break the reply.
    const std::string reply = R"({"code": 0, "msg": "", "data": {"peer_uid": 7, "peer_name": )" +
                              Json::valueToQuotedString(name.c_str()) + R"(, "peer_portrait": )" +
                              Json::valueToQuotedString(portrait.c_str()) +
                              R"(, "peer_status": 1}})";
    ASSERT_TRUE(ParseApiResult(reply, result));
    const auto found = held_.find(Path(accid));
    ASSERT_NE(found, held_.end());
    // The callback is copied because erase destroys the stored one. Erasing before the call lets
    // the callback ask for the same path again without losing the new entry.
    const ApiResultCallback done = found->second;
    held_.erase(found);
    done(result);
  }

private:
  // Has to match the path the user cache requests, character for character; otherwise Asked stays
  // false and Answer finds nothing.
  static std::string Path(const std::string& accid) { return "/im/peer-info/" + accid; }

  std::map<std::string, ApiResultCallback> held_;
};

using HeadRowFactory = std::function<HeadBubbleRow*(const std::string& account)>;

// Expected values for one kind of head row. The name is only for the failure trace, and make
// returns a new row that the caller must delete.
struct HeadRowKind {
  const char* name;
  HeadRowFactory make;
  // Added to the content's height to get the row's height: a content 46 high makes a team left row
  // 46 + 35 = 81 high and a team right row 46 + 15 = 61.
  int extra_height;  // below and above the content
  int empty_height;  // before a content is set
  // When false, GetNameLabel() returns null, so tests must look at this before they touch the
  // label.
  bool has_name;
  bool teacher;  // the teacher's own messages
};

// The table is built on the first call and shared afterwards. It holds factories and not widgets,
// so each test gets fresh rows.
const std::vector<HeadRowKind>& HeadRowKinds() {
  static const std::vector<HeadRowKind> kinds = {
      {"chat-room left", [](const std::string& a) { return new ChatRoomLeftBubble(a); }, 20, 37,
       true, false},
      {"chat-room right", [](const std::string& a) { return new ChatRoomRightBubbleForm(a); }, 20,
       37, true, true},
      {"one-to-one left", [](const std::string& a) { return new P2PLeftBubble(a); }, 15, 20, false,
       false},
      {"one-to-one right", [](const std::string& a) { return new P2PRightBubble(a); }, 15, 20,
       false, true},
      {"team left", [](const std::string& a) { return new TeamLeftBubbleForm("team_1", a); }, 35,
       20, true, false},
      {"team right", [](const std::string& a) { return new TeamRightBubbleForm(a); }, 15, 20,
       false, true},
  };
  return kinds;
}

class BubbleRowsTest : public ::testing::Test {
protected:
  // Profiles stay cached in the process-wide cache: every row asks for a new account.
  static std::string NewAccount() {
    // The counter is static, so it runs on across all tests of the process: rows_peer_1,
    // rows_peer_2 and so on. An account used before could be served from the cache, and then there
    // would be no request to answer.
    static int next = 0;
    return "rows_peer_" + std::to_string(++next);
  }

  // A new fixture is made for each test, so the requester is in place before the body runs. It
  // outlives the body's local rows.
  HeldPeerInfo peer_info_;
};

TEST_F(BubbleRowsTest, HeadRowsFitTheirContentFrameAndHeightToTheContent) {
  // The small 30x10 content shows that the frame has no minimum size of its own. With 200x60, a
  // chat room row must become 60 + 20 = 80 high.
  const std::vector<QSize> contents = {{120, 40}, {200, 60}, {46, 46}, {30, 10}};
  for (const HeadRowKind& kind : HeadRowKinds()) {
    for (const QSize& size : contents) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size.width()) + "x" +
                   std::to_string(size.height()));
      std::unique_ptr<HeadBubbleRow> row(kind.make(NewAccount()));
      row->setFixedWidth(600);
      // The height is checked before the content is set, because SetBubbleForm replaces this
      // starting value.
      EXPECT_EQ(row->height(), kind.empty_height);
      auto* content = new SizedContent(size);
      row->SetBubbleForm(content);
      EXPECT_EQ(row->findChild<QFrame*>("fr_bubble_info")->size(), size);
      EXPECT_EQ(row->height(), size.height() + kind.extra_height);
      // Being below the row in the widget tree also means that Qt deletes the content together
      // with the row, which is why the test never deletes it.
      EXPECT_TRUE(row->isAncestorOf(content));
    }
  }
}

TEST_F(BubbleRowsTest, HeadsKeepTheirPlaceAtTheRowsEdge) {
  struct Case {
    const char* name;
    HeadRowFactory make;
    int head_size;
    int from_left;   // -1: placed from the right edge instead
    int from_right;  // -1: placed from the left edge instead
  };
  // Each case sets exactly one of the two distances and leaves the other at -1, which selects the
  // edge to measure from.
  const std::vector<Case> cases = {
      {"chat-room left", [](const std::string& a) { return new ChatRoomLeftBubble(a); }, 37, 9, -1},
      {"one-to-one left", [](const std::string& a) { return new P2PLeftBubble(a); }, 34, 0, -1},
      {"one-to-one right", [](const std::string& a) { return new P2PRightBubble(a); }, 34, -1, 26},
      {"team left", [](const std::string& a) { return new TeamLeftBubbleForm(a); }, 34, 0, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::unique_ptr<HeadBubbleRow> row(test.make(NewAccount()));
    row->setFixedWidth(480);
    row->SetBubbleForm(new SizedContent({100, 40}));
    row->show();
    // Layouts place their children when events are handled, so the row has to be shown and the
    // queue run before positions mean anything.
    QApplication::processEvents();
    // The head may sit inside inner frames, so its own origin is mapped into the row's
    // coordinates.
    const QRect head(row->GetHead()->mapTo(row.get(), QPoint()), row->GetHead()->size());
    EXPECT_EQ(head.size(), QSize(test.head_size, test.head_size));
    if (test.from_left >= 0) {
      EXPECT_EQ(head.left(), test.from_left);
    } else {
      // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a row 480
      // wide, a head of 34 starting at 420 has its right at 453, and 480 - 453 - 1 = 26.
      EXPECT_EQ(row->width() - head.right() - 1, test.from_right);
    }
  }
}

TEST_F(BubbleRowsTest, MiddleRowsGiveTheirContentTheListWidth) {
  struct Case {
    const char* name;
    std::function<BaseChatBubble*()> make;
    std::function<BaseBubbleForm*()> content;
    QSize content_after;
    int row_height;
  };
  // The record ends with the lambda while the content lives on, so the content cannot rely on it
  // after construction.
  const auto system_line = [] {
    SystemBubbleInfo info;
    info.SetText(u"老师开启了全体禁言");
    return new ChatRoomSystemBubbleForm(info);
  };
  // The middle row turns a 300x50 content into 600x20 and adds no height. The one-to-one middle
  // row changes only the width and adds 15, so 46 becomes 61.
  const std::vector<Case> cases = {
      // The chat-room and team middle row forces its own 20 pixels on the content.
      {"middle",
       [] { return new MiddleBubbleForm(); },
       [] {
         return new SizedContent({300, 50});
       },
       {600, 20},
       20},
      {"middle, system line", [] { return new MiddleBubbleForm(); }, system_line, {600, 20}, 20},
      {"one-to-one middle",
       [] { return new P2PMiddleBubbleForm(); },
       [] {
         return new SizedContent({300, 46});
       },
       {600, 46},
       61},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::unique_ptr<BaseChatBubble> row(test.make());
    row->setFixedWidth(600);
    BaseBubbleForm* content = test.content();
    row->SetBubbleForm(content);
    EXPECT_EQ(content->size(), test.content_after);
    EXPECT_EQ(row->height(), test.row_height);
    EXPECT_TRUE(row->isAncestorOf(content));
  }
}

TEST_F(BubbleRowsTest, UserInfoShowsTheNameAsPlainTextAndLoadsTheHeadFromTheHeadsFolder) {
  // Tags, an entity and quotes together: a label that guessed its format would render them, while
  // plain text has to show them letter for letter.
  const std::string name = "<b>林小雨</b> &amp; <img src=\"x.png\">";
  for (const HeadRowKind& kind : HeadRowKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string account = NewAccount();
    std::unique_ptr<HeadBubbleRow> row(kind.make(account));
    // The request must already exist when the constructor returns, since Answer depends on it.
    ASSERT_TRUE(peer_info_.Asked(account));
    ASSERT_EQ(row->GetNameLabel() != nullptr, kind.has_name);
    if (kind.has_name) {
      EXPECT_TRUE(row->GetNameLabel()->text().isEmpty());
    }
    peer_info_.Answer(account, name);
    EXPECT_EQ(row->GetHead()->GetCacheFolder(), GetHeadsDir());
    EXPECT_FALSE(row->GetHead()->isHidden());
    if (kind.has_name) {
      EXPECT_EQ(row->GetNameLabel()->text(), QString::fromStdString(name));
      EXPECT_EQ(row->GetNameLabel()->textFormat(), Qt::PlainText);
    }
  }
}

TEST_F(BubbleRowsTest, TheTeachersOwnRowsShowHerOwnPortraitWhenTheProgramKnowsIt) {
  const std::string kPeer = "https://heads.test/profile.png";
  const std::string kOwn = "https://heads.test/mine.png";
  std::vector<std::string> fetched;
  // Records each address up to its query part, so "mine.png?x" counts as "mine.png"; without a
  // question mark, find gives npos and the whole text is kept. done is called at once, so no fetch
  // stays open.
  SetHeadImageFetcher([&fetched](const HeadImageFetch& fetch, HeadImageFetchDone done) {
    fetched.push_back(fetch.url.substr(0, fetch.url.find('?')));
    done("");
  });
  CurrentUserInfo& me = CurrentUserInfo::GetInstance();
  // The portrait belongs to a process-wide object, so it is saved here and restored at the end for
  // later tests.
  const std::string saved = me.GetPortraitUrl();
  for (const std::string& own : {kOwn, std::string()}) {
    me.SetPortraitUrl(own);
    for (const HeadRowKind& kind : HeadRowKinds()) {
      SCOPED_TRACE(std::string(kind.name) + " own portrait '" + own + "'");
      // Emptied for each row, because the comparison below expects exactly one fetch, made by this
      // row alone.
      fetched.clear();
      const std::string account = NewAccount();
      std::unique_ptr<HeadBubbleRow> row(kind.make(account));
      peer_info_.Answer(account, "王老师", kPeer);
      // With an own portrait set, the three teacher kinds fetch it and the others fetch the
      // profile's. With an empty one, all six fall back to the profile's portrait.
      EXPECT_EQ(fetched, std::vector<std::string>{kind.teacher && !own.empty() ? kOwn : kPeer});
    }
  }
  me.SetPortraitUrl(saved);
  // The installed fetcher refers to the local vector, so it has to be removed before the test
  // returns.
  SetHeadImageFetcher({});
}

TEST_F(BubbleRowsTest, AReplyAfterTheRowIsGoneDoesNothing) {
  for (const HeadRowKind& kind : HeadRowKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string account = NewAccount();
    // Both rows ask for the same account, and this one is destroyed while the reply is still held.
    // The reply must then skip it and still reach the other row.
    auto* gone = kind.make(account);
    std::unique_ptr<HeadBubbleRow> kept(kind.make(account));
    delete gone;
    peer_info_.Answer(account, "赵老师");
    // The kept row heard the same reply that the destroyed one would have.
    EXPECT_EQ(kept->GetHead()->GetCacheFolder(), GetHeadsDir());
  }
}

TEST_F(BubbleRowsTest, ChatRoomRowsNameTheirFramesForTheStyleSheet) {
  ChatRoomLeftBubble left(NewAccount());
  ChatRoomRightBubbleForm right(NewAccount());
  for (HeadBubbleRow* row : std::vector<HeadBubbleRow*>{&left, &right}) {
    EXPECT_NE(row->findChild<QFrame*>("wid_1"), nullptr);
    EXPECT_EQ(row->findChild<QFrame*>("fr_main"), nullptr);
    EXPECT_EQ(row->findChild<QFrame*>("fr_name")->height(), 20);
  }
  // The name label is aligned to the side on which its row stands.
  EXPECT_EQ(left.GetNameLabel()->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(right.GetNameLabel()->alignment(), Qt::AlignRight | Qt::AlignTop);
  EXPECT_EQ(right.GetNameLabel()->objectName(), "lb_chat_room_text_701");
  EXPECT_EQ(left.GetHead()->size(), QSize(37, 37));
}

// Builds a text record from only the text and the direction; everything else keeps its default.
RichTextBubbleInfo BubbleRowsTestTextRecord(const std::string& text, int direction) {
  RichTextBubbleInfo info;
  info.SetText(text);
  info.SetDirection(direction);
  return info;
}

TEST_F(BubbleRowsTest, ChatRoomTextIsAlignedAndSizedFromItsMeasuredWidth) {
  struct Case {
    const char* text;
    int direction;
    Qt::Alignment alignment;
    const char* name;
    const char* label_name;
  };
  // Alignment depends on length as well as direction: the own two-character text goes right, the
  // own thirteen-character text goes left, and the received short text stays left. The object
  // names depend on direction alone.
  const std::vector<Case> cases = {
      {"好的", kBubbleOwn, Qt::AlignRight | Qt::AlignTop, "wid_message_bubble_self",
       "lb_chat_room_text_702"},
      {"好的", kBubbleReceived, Qt::AlignLeft | Qt::AlignTop, "wid_message_bubble_peer",
       "lb_chat_room_text_703"},
      {"今天的作业请在晚上九点前交", kBubbleOwn, Qt::AlignLeft | Qt::AlignTop,
       "wid_message_bubble_self", "lb_chat_room_text_702"},
      {"a", kBubbleOwn, Qt::AlignRight | Qt::AlignTop, "wid_message_bubble_self",
       "lb_chat_room_text_702"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.text) + " direction " + std::to_string(test.direction));
    const RichTextBubbleInfo info = BubbleRowsTestTextRecord(test.text, test.direction);
    ChatRoomRichTextBubbleForm content(info);
    QLabel* label = content.GetTextLabel();
    EXPECT_EQ(label->alignment(), test.alignment);
    EXPECT_EQ(content.objectName(), test.name);
    EXPECT_EQ(label->objectName(), test.label_name);
    // The label takes the record's measured width but never less than 24: a measured 10 would give
    // 24, and 60 would stay 60.
    EXPECT_EQ(label->width(), std::max(info.GetWidth(), 24));
    EXPECT_GE(label->height(), 20);
    // The content is 5 pixels larger than its label both ways, so a 24x20 label gives a 29x25
    // content.
    EXPECT_EQ(content.size(), label->size() + QSize(5, 5));
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
  }
}

TEST_F(BubbleRowsTest, ALongChatRoomTextWrapsWithinTheMaximumWidth) {
  std::string text;
  // Forty wide characters are more than one line of the maximum width can hold, which forces
  // wrapping.
  for (int i = 0; i < 40; ++i) {
    text += "长";
  }
  const RichTextBubbleInfo info = BubbleRowsTestTextRecord(text, kBubbleReceived);
  ChatRoomRichTextBubbleForm content(info);
  EXPECT_EQ(content.GetTextLabel()->width(), RichTextBubbleInfo::kDefaultMaxWidth);
  // Every line shows: the label is as high as its wrapped text.
  EXPECT_EQ(content.GetTextLabel()->height(),
            content.GetTextLabel()->heightForWidth(RichTextBubbleInfo::kDefaultMaxWidth));
  // Guards the comparison above: the height must also be well past the 20 pixel minimum, so the
  // text really has wrapped.
  EXPECT_GT(content.GetTextLabel()->height(), 40);
}

TEST_F(BubbleRowsTest, TheCopyMenuIsBuiltOnceAndFollowsEachRequest) {
  ChatRoomRichTextBubbleForm content(BubbleRowsTestTextRecord("复制这一句", kBubbleReceived));
  // The menu does not exist until the first request, so a text that is never right-clicked costs
  // no menu.
  EXPECT_EQ(content.GetCopyMenu(), nullptr);
  content.SlotMenuRequest(QPoint(3, 4));
  MyMenu* menu = content.GetCopyMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetItem(0)->GetText(), "复制");
  // The request position is in the content's coordinates, while a menu is placed in screen
  // coordinates, hence the mapping.
  EXPECT_EQ(menu->pos(), content.mapToGlobal(QPoint(3, 4)));
  content.SlotMenuRequest(QPoint(10, 12));
  // The same pointer shows that the second request moved the existing menu and did not build
  // another.
  EXPECT_EQ(content.GetCopyMenu(), menu);
  EXPECT_EQ(menu->pos(), content.mapToGlobal(QPoint(10, 12)));
  menu->close();
}

TEST_F(BubbleRowsTest, CopyPutsTheFocusedLabelsSelectionOnTheClipboard) {
  ChatRoomRichTextBubbleForm content(BubbleRowsTestTextRecord("第一句 second", kBubbleReceived));
  content.show();
  // A widget has focus only inside the active window, so the window is activated before the label
  // asks for focus.
  QApplication::setActiveWindow(&content);
  content.GetTextLabel()->setFocus();
  ASSERT_TRUE(content.GetTextLabel()->hasFocus());
  content.GetTextLabel()->setSelection(0, 3);
  // A known old value, so that the check below cannot pass on text left over from earlier. Only
  // the three selected characters may arrive, not the whole message.
  QApplication::clipboard()->setText("before");
  content.SlotCopy(false);
  EXPECT_EQ(QApplication::clipboard()->text(), "第一句");
}

TEST_F(BubbleRowsTest, ChatRoomSystemLineShowsItsTextPlainAfterThePrefix) {
  struct Case {
    std::u16string text;
    QString shown;
  };
  // An empty text still shows the prefix, and markup must appear as typed and not as a link.
  const std::vector<Case> cases = {
      {u"", "系统:"},
      {u"全体禁言", "系统:全体禁言"},
      {u"<a href=\"x\">点我</a>", "系统:<a href=\"x\">点我</a>"},
  };
  for (const Case& test : cases) {
    SystemBubbleInfo info;
    info.SetText(test.text);
    ChatRoomSystemBubbleForm content(info);
    EXPECT_EQ(content.GetTextLabel()->text(), test.shown);
    EXPECT_EQ(content.GetTextLabel()->textFormat(), Qt::PlainText);
    // This is the height of the content on its own; inside MiddleBubbleForm the row forces it down
    // to 20.
    EXPECT_EQ(content.height(), 25);
    EXPECT_EQ(content.GetTextLabel()->objectName(), "lb_chat_room_text_703");
  }
}

TEST_F(BubbleRowsTest, ChatRoomContentsShowNothingForAnySendState) {
  // The toast is a single shared object, so it is hidden before every state; otherwise one shown
  // earlier would be blamed on the state being checked.
  SToast* toast = SToast::GetInstance();
  SystemBubbleInfo system;
  system.SetText(u"x");
  ChatRoomSystemBubbleForm system_content(system);
  ChatRoomRichTextBubbleForm text_content(BubbleRowsTestTextRecord("x", kBubbleOwn));
  for (BaseBubbleForm* content : std::vector<BaseBubbleForm*>{&system_content, &text_content}) {
    // 99 stands beside the small values to show that an unexpected state is ignored in the same
    // way.
    for (int state : {0, 1, 2, 3, 99}) {
      SCOPED_TRACE(state);
      toast->hide();
      content->SetSendState(state);
      EXPECT_FALSE(toast->isVisible());
    }
  }
}

}  // namespace
