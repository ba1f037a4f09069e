/*
 * Drives ClassroomManager through its calls and signals and checks what comes out: the
 * notification JSON, the window port, the message box, the room record and the upload chain.
 * Managers are built on ports that put chain steps into a vector owned by the test, so a posted
 * step runs only when the test calls it. The vector is declared before the manager because the
 * port keeps a bare pointer to it.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classroom/classroom_manager.h"
#include "tests/ui_kit/open_boxes.h"

namespace {

ClassroomDataUpload::Ports QuietPorts(std::vector<std::function<void()>>* steps) {
  ClassroomDataUpload::Ports ports;
  ports.folder = [] { return std::u16string(u"/nonexistent-classroom-folder/"); };
  ports.now_ms = [] { return int64_t{0}; };
  ports.post_chain = [steps](std::function<void()> step) { steps->push_back(std::move(step)); };
  return ports;
}

TEST(ClassroomManagerTest, MemberNotificationIsCustomNeverPushedNorKept) {
  const Json::Value msg = ClassroomManager::MakeMemberNotification(
      "s_lin_xiaoyu", "t_wang_demos", R"({"type":10})", "uuid-1", 1765000000999);
  EXPECT_EQ(msg["to_account"].asString(), "s_lin_xiaoyu");
  EXPECT_EQ(msg["from_account"].asString(), "t_wang_demos");
  EXPECT_EQ(msg["msg_type"].asInt(), 100);
  EXPECT_EQ(msg["attach"].asString(), R"({"type":10})");
  EXPECT_EQ(msg["msg"].asString(), "");
  EXPECT_EQ(msg["client_msg_id"].asString(), "uuid-1");
  // The time is cut to the whole second but stays in milliseconds: 1765000000999 becomes
  // 1765000000000.
  EXPECT_EQ(msg["msg_time"].asInt64(), 1765000000000);
  EXPECT_EQ(msg["push_enable"].asInt(), 0);
  EXPECT_EQ(msg["custom_save_flag"].asInt(), 0);
}

TEST(ClassroomManagerTest, EnteredRoomOpensTheWindowAndBecomesTheRecordTaskThreadsRead) {
  std::vector<std::function<void()>> steps;
  ClassroomManager manager(QuietPorts(&steps));
  EXPECT_FALSE(manager.IsInClassroom());  // no window port yet
  std::vector<std::string> opened;
  bool open = false;
  manager.SetWindowPort({[&](const std::string& room, const ClassroomInfo& info) {
                           opened.push_back(room + " " + info.channelName);
                           open = true;
                         },
                         [&open] { return open; }});
  ClassroomInfo info;
  info.channelName = "class-7";
  info.neteaseRoomId = 880001;
  // The test emits the signal itself in place of a service answer, with 0 as the code for success.
  // The checks follow at once, so the manager has to handle it before emit returns.
  emit manager.SignalApiEnterRoom(0, std::u16string(), "1007", info);
  EXPECT_EQ(opened, (std::vector<std::string>{"1007 class-7"}));
  EXPECT_TRUE(manager.IsInClassroom());
  EXPECT_EQ(manager.GetRoomInfo().neteaseRoomId, 880001u);
}

TEST(ClassroomManagerTest, RefusedEntrySaysWhyEvenWithoutTheServiceWord) {
  std::vector<std::function<void()>> steps;
  ClassroomManager manager(QuietPorts(&steps));
  bool opened = false;
  manager.SetWindowPort({[&opened](const std::string&, const ClassroomInfo&) { opened = true; },
                         [] { return false; }});
  // An empty service text is replaced by a fixed sentence, any other is shown as it came.
  const struct {
    std::u16string msg;
    QString shown;
  } cases[] = {{u"", QStringLiteral("进入教室失败，请稍后重试")},
               {u"教室不存在", QStringLiteral("教室不存在")}};
  for (const auto& entry : cases) {
    emit manager.SignalApiEnterRoom(-1, entry.msg, "", ClassroomInfo());
    MsgBox* box = FindOpenMsgBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TextLabel()->text(), entry.shown);
    // Without this the next round could find this round's box and compare the wrong text.
    CloseOpenMsgBoxes();
  }
  EXPECT_FALSE(opened);
}

TEST(ClassroomManagerTest, ReadersNeverSeeHalfAnUpdate) {
  std::vector<std::function<void()>> steps;
  ClassroomManager manager(QuietPorts(&steps));
  const auto set = [&manager](int i) {
    manager.UpdateRoomInfo([i](ClassroomInfo& room) {
      room.lessonId = i;
      room.channelName = std::to_string(i);
      room.lessonCount = i;
    });
  };
  // The empty record's channel name is no "0": the reader may look before the first update.
  set(0);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const ClassroomInfo room = manager.GetRoomInfo();
      // One update writes all three fields from the same i, so a copy with lessonId 5 and
      // channelName "4" can only come from a half-done write.
      if (room.lessonId != room.lessonCount || room.channelName != std::to_string(room.lessonId)) {
        ++torn;
      }
    }
  });
  for (int i = 1; i <= 3000; ++i) {
    set(i);
  }
  // Must come before the join, as the reader loops until it sees the flag.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(manager.GetRoomInfo().lessonCount, 3000);
}

TEST(ClassroomManagerTest, PushedFilesRunOneChain) {
  std::vector<std::function<void()>> steps;
  ClassroomManager manager(QuietPorts(&steps));
  manager.OnPushCourseFile(u"1_1_1_tea.txt");
  manager.OnPushCourseFile(u"2_1_1_tea.txt");
  EXPECT_TRUE(manager.IsUploading());
  // The second push joins the chain the first one started: one posted step covers both files.
  ASSERT_EQ(steps.size(), 1u);
  steps.front()();  // neither file is there: both are skipped
  EXPECT_FALSE(manager.IsUploading());
}

}  // namespace
