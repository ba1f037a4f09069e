/*
 * Checks how MessageViewController passes notifications on to the observers registered with it.
 * Each test registers a bundle of callbacks, calls the Notify methods directly and compares what
 * the callbacks recorded. The controller is one shared instance and the callbacks capture locals
 * by reference, so each test has its observers removed before it returns; one left behind would
 * write to dead variables at a later notification.
 */
#include <gtest/gtest.h>

#include <memory>

#include "im/model/message_view_controller.h"

namespace {

MessageViewController* Views() { return MessageViewController::GetInstance(); }

BaseSessionInfo Session(const std::string& id) {
  BaseSessionInfo session;
  session.session_id = id;
  return session;
}

TEST(MessageViewControllerTest, ABundleHearsOnlyTheMembersItSet) {
  int bubbles = 0;
  ObserverRemover remove = Views()->RegisterChatObserver(ChatObserver{
      [&](BubbleList list) { bubbles += static_cast<int>(list.size()); }, {}, {}, {}, {}});
  BaseBubbleInfo record;
  // One record makes a list of size 1, so bubbles ends at 1. The three calls after it belong to
  // members left empty, which have to be skipped, not called.
  Views()->NotifyNewBubbles({&record});
  Views()->NotifySendSucceeded("s", "m", 1);
  Views()->NotifySendFailed("s", "m", 408);
  Views()->NotifyHistoryLoadingStatus("s", kHistoryEmpty);
  EXPECT_EQ(bubbles, 1);
  remove();
}

TEST(MessageViewControllerTest, EachObserverChangesOnlyItsOwnCopyOfTheList) {
  std::vector<std::set<BaseSessionInfo>> heard;
  SessionObserver changing;
  // The set is taken by value, so the insert touches this callback's copy alone: from one session
  // it records two, while the second observer still records one. The indexes into heard also rely
  // on observers being called in the order of registration.
  changing.OnSessionList = [&](std::set<BaseSessionInfo> sessions, int) {
    sessions.insert(Session("added by the first"));
    heard.push_back(sessions);
  };
  SessionObserver reading;
  reading.OnSessionList = [&](std::set<BaseSessionInfo> sessions, int) {
    heard.push_back(sessions);
  };
  ObserverRemover first = Views()->RegisterSessionObserver(changing);
  ObserverRemover second = Views()->RegisterSessionObserver(reading);
  Views()->NotifySessionList({Session("a")}, 0);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].size(), 2u);
  EXPECT_EQ(heard[1].size(), 1u);
  first();
  second();
}

TEST(MessageViewControllerTest, AnEmptyPageStillReachesTheListWithItsFlag) {
  std::vector<int> flags;
  SessionObserver observer;
  observer.OnSessionList = [&](std::set<BaseSessionInfo> sessions, int flag) {
    EXPECT_TRUE(sessions.empty());
    flags.push_back(flag);
  };
  ObserverRemover remove = Views()->RegisterSessionObserver(observer);
  Views()->NotifySessionList({}, 1);
  EXPECT_EQ(flags, std::vector<int>{1});
  remove();
}

TEST(MessageViewControllerTest,
     AfterRemovalNoMemberOfTheBundleIsCalledAndASecondRemovalIsHarmless) {
  int calls = 0;
  SessionObserver observer;
  observer.OnSessionRemoved = [&](std::string) { ++calls; };
  observer.OnSessionTop = [&](std::string, bool) { ++calls; };
  observer.OnSessionMute = [&](std::string, bool) { ++calls; };
  ObserverRemover remove = Views()->RegisterSessionObserver(observer);
  ObserverRemover remove_unread = Views()->RegisterUnreadCountObserver([&](int) { ++calls; });
  remove();
  // The observer is already gone here, so this call must find nothing to do.
  remove();
  remove_unread();
  Views()->NotifySessionRemoved("s");
  Views()->NotifySessionTop("s", true);
  Views()->NotifySessionMute("s", true);
  Views()->NotifyUnreadCount(3);
  EXPECT_EQ(calls, 0);
}

TEST(MessageViewControllerTest, AnObserverMayRemoveItselfWhileBeingNotified) {
  int calls = 0;
  auto remove = std::make_shared<ObserverRemover>();
  MemberObserver observer;
  // The remover exists only once registration has returned, so the callback reaches it through a
  // shared pointer that is filled in afterwards.
  observer.OnTeamMembers = [&calls, remove](std::string, std::vector<std::string>) {
    ++calls;
    (*remove)();
  };
  *remove = Views()->RegisterMemberObserver(observer);
  Views()->NotifyTeamMembers("t", {"a"});
  Views()->NotifyTeamMembers("t", {"a"});
  EXPECT_EQ(calls, 1);
  *remove = nullptr;
}

}  // namespace
