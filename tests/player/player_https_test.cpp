/*
 * Checks which HTTPS servers the player accepts once a CA file is set, and which CA files are
 * refused. Two listeners of one service act as the good and the bad server. Each case opens the
 * clip in a window of its own, and the first code posted there is the verdict.
 */
#include <gtest/gtest.h>

#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

#include <string>

#include "platform/player/player_api.h"
#include "platform/player/player_trust.h"
#include "player_notifications.h"

namespace {

constexpr char kClipPath[] = "/media/lesson_clip.mp4";

TEST(PlayerHttpsTest, OpensTheServicesClipThroughTheConfiguredCaOnly) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  ASSERT_TRUE(TrustPlayerCaFile(service.caFile()));
  struct Case {
    std::string origin;
    uint32_t code;
  };
  // The second listener's chain comes from a CA nobody trusts.
  const Case cases[] = {{service.origin(), PlayerNotifyEvent::kOpen},
                        {service.untrustedOrigin(), PlayerNotifyEvent::kFail}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    NotifiedWindow window;
    PlayerHandle handle = player_open((c.origin + kClipPath).c_str(), window.winId(), nullptr);
    // An untrusted chain still yields a handle; the refusal arrives later as kFail.
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !window.codes.empty(); })) << "no notification";
    EXPECT_EQ(window.codes.front(), c.code);
    if (c.code == PlayerNotifyEvent::kOpen) {
      int64_t duration = 0;
      player_getparam(handle, kPlayerParamDuration, &duration);
      EXPECT_NEAR(duration, 2000, 100);
    }
    player_close(handle);
  }
}

TEST(PlayerHttpsTest, RefusesFilesWithoutACa) {
  // /dev/null exists but reads as empty, so a path that opens is not enough.
  for (const char* path : {"", "/nonexistent/ca.pem", "/dev/null"}) {
    EXPECT_FALSE(TrustPlayerCaFile(path)) << path;
  }
}

}  // namespace
