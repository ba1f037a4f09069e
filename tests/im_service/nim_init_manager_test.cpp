#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im/service/manager/nim_init_manager.h"
#include "im_driver_fixture.h"
#include "platform/nim/sdk/nim_test_driver.h"

namespace {

using NimInitManagerTest = ImDriverTest;

// Each event is registered once, in the one order of start-up, so the SDK never
// calls an owner that is not wired yet and a second registration replaces the first.
TEST_F(NimInitManagerTest, RegistersEveryGlobalCallbackInOrder) {
  NimTestDriver::TakeRegistrations();
  NimInitManager::GetInstance()->RegisterGlobalCallbacks();
  const std::vector<std::string> expected = {
      "nim_client_reg_auto_relogin_cb",
      "nim_client_reg_kickout_cb",
      "nim_client_reg_disconnect_cb",
      "nim_client_reg_multispot_login_notify_cb",
      "nim_client_reg_kickout_other_client_cb",
      "nim_talk_reg_ack_cb",
      "nim_talk_reg_receive_cb",
      "nim_talk_reg_receive_msgs_cb",
      "nim_sysmsg_reg_custom_notification_ack_cb",
      "nim_msglog_reg_status_changed_cb",
      "nim_team_reg_team_event_cb",
      "nim_sysmsg_reg_sysmsg_cb",
      "nim_nos_reg_download_cb",
      "nim_vchat_set_video_data_cb",
      "nim_vchat_set_video_data_cb",
      "nim_vchat_set_cb_func",
      "nim_rts_set_start_notify_cb_func",
      "nim_rts_set_ack_notify_cb_func",
      "nim_rts_set_sync_ack_notify_cb_func",
      "nim_rts_set_connect_notify_cb_func",
      "nim_rts_set_member_change_cb_func",
      "nim_rts_set_hangup_notify_cb_func",
      "nim_rts_set_control_notify_cb_func",
      "nim_rts_set_rec_data_cb_func",
      "nim_doctrans_reg_notify_cb",
  };
  EXPECT_EQ(NimTestDriver::TakeRegistrations(), expected);
}

}  // namespace
