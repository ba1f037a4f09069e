#pragma once

#include <QString>
#include <string>

#include "tests/im_service/im_driver_fixture.h"

class QWidget;

// The IM SDK's test driver signed in as the teacher, the IM model asked for its
// session list, the user cache over the SDK's mute list and a peer-info service
// that answers at once: every peer is called "名" + account, "stu_markup" carries
// markup in its name and its user id is 4242.
class ImSessionTest : public ImDriverTest {
public:
  static constexpr char kMarkupPeer[] = "stu_markup";
  static constexpr char kMarkupName[] = "<b>赵</b>&amp;";
  static constexpr int64_t kMarkupUserId = 4242;

protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Each test starts with a fresh IM model whose session list was asked for.
  void SetUp() override;

  // Every queued report of the SDK has reached its slot.
  static void Settle();
  // Mutes or unmutes the account through the session controller and waits for
  // the answer to reach the views.
  static void SetMuted(const std::string& accid, bool muted);

  static void LeftPress(QWidget* widget);
  static void Release(QWidget* widget);
};
