#pragma once

#include <QString>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "tests/im_model/im_model_set_up.h"
#include "tests/im_service/im_driver_fixture.h"

// The chat controller signed in against the IM SDK's test driver, with every
// bubble it shows for a session collected.
class InputFixture : public ImDriverTest {
protected:
  static constexpr char kSession[] = "stu_input";

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // "text:<text>", "picture" or "voice:<ms>" for each bubble shown for kSession.
  std::vector<std::string> Shown() const;
  const std::vector<BaseBubbleInfo*>& Bubbles() const { return bubbles_; }
  void ForgetShown() { bubbles_.clear(); }

  // The texts of the message boxes on screen, which are closed.
  static std::vector<QString> TakeMessageBoxes();
  // The toast's text since the last call.
  static QString TakeToast();

private:
  std::vector<BaseBubbleInfo*> bubbles_;
};
