#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "tests/support/scratch_folder.h"
#include "tests/im_service/im_driver_fixture.h"

// The chat controller signed in against the IM SDK's test driver, with every
// bubble it shows for a session collected.
// Two emoji of the program's table.
constexpr char16_t kTagSmile[] = u"[微笑]";
constexpr char16_t kPathSmile[] = u"res/emoji/weixiao.png";
constexpr char16_t kTagLaugh[] = u"[大笑]";
constexpr char16_t kPathLaugh[] = u"res/emoji/daxiao.png";

class InputFixture : public ImDriverTest {
protected:
  static constexpr char kSession[] = "stu_input";

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // "text:<text>", "picture" or "voice:<ms>" for each bubble shown for kSession,
  // once the checks of the sends so far have run on the helper thread.
  std::vector<std::string> Shown();
  const std::vector<BaseBubbleInfo*>& Bubbles() const { return bubbles_; }
  void ForgetShown() { bubbles_.clear(); }

  // The texts of the message boxes on screen, which are closed.
  static std::vector<QString> TakeMessageBoxes();
  // The toast's text since the last call.
  static QString TakeToast();

private:
  std::vector<BaseBubbleInfo*> bubbles_;
};
