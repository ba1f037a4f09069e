/*
 * Tests the digital pen manager against a scripted pen library. A window connects together with a
 * board, and the library then signals it when packets arrive. On that message the window asks the
 * manager to drain them: points go to the board as drawing operations, other packets come back to
 * the window as messages. The manager serves one window at a time and is shared by the whole
 * process, so each test has to give up its window and board at the end.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/client_log_event.h"
#include "lesson/board/board_params.h"
#include "lesson/board/ui/draw_board.h"
#include "platform/os/window_message.h"
#include "platform/pen/pen_test_driver.h"
#include "settings/digital_pen_manager.h"

namespace {

using Calls = std::vector<std::string>;
using pen::PenPacket;

// A receiving window: it drains the pen on the library's message and keeps
// every other pen message it gets.
class PenWindow : public QWidget {
public:
  // Passed on to HandlerEvent: false means that points are read but not drawn.
  bool drawing = true;
  std::vector<int> messages;

  // winId creates the native window if there is none yet, so a handle exists without the widget
  // being shown.
  quintptr Handle() { return static_cast<quintptr>(winId()); }

protected:
  bool event(QEvent* event) override {
    // The cast below is valid only for this event type, so everything else goes to QWidget first.
    if (event->type() != WindowMessageEvent::EventType()) {
      return QWidget::event(event);
    }
    const int message = static_cast<WindowMessageEvent*>(event)->Message();
    if (message == DigitalPenManager::kPenDataMessage) {
      DigitalPenManager::GetInstance()->HandlerEvent(drawing);
    } else {
      messages.push_back(message);
    }
    return true;
  }
};

class DigitalPenTest : public ::testing::Test {
protected:
  void SetUp() override {
    PenTestDriver::Install();
    // Joins the four fields of a report into one text, which the failure test compares as a whole.
    // The function captures the fixture, so TearDown has to clear it.
    SetClientLogEventSender([this](const ClientLogEvent& event) {
      reports_.push_back(event.type + ": " + event.content + " " + event.source + " " +
                         event.bizId);
    });
    board_ = std::make_unique<DrawBoard>(Params(700, 800), nullptr);
    board_->resize(700, 800);
    board_->SetActive(true);
    board_->SetDrawOpCallback([this](const DrawOpInfo& op) { drawn_.push_back(op); });
  }
  void TearDown() override {
    SetClientLogEventSender(nullptr);
    // The manager is process-wide: leave it without a target.
    DigitalPenManager::GetInstance()->SetTarget(0, nullptr);
    PenTestDriver::Uninstall();
  }

  static BoardParams Params(int width, int height) {
    BoardParams params;
    params.width = width;
    params.height = height;
    params.drawingEnabled = true;
    return params;
  }

  PenWindow window_;
  std::unique_ptr<DrawBoard> board_;
  std::vector<DrawOpInfo> drawn_;
  std::vector<std::string> reports_;
};

// Pen x runs from -3000 to 3000 and y from 1250 to 8250, six to seven. On a target 800 high the
// region is 800 * 6 / 7 wide, cut to 685. Pen (0, 4750) is the middle: 342.5 rounds to 343, and
// 3500 / 7000 * 800 is 400. At a width of 2000 the result is the same, as the region starts at the
// left edge. At 300 the width is limited to 300 while the height stays 800.
TEST_F(DigitalPenTest, PenPointsMapOntoTheSixBySevenRegionOfTheTarget) {
  struct Case {
    int width;
    int height;
    int pen_x;
    int pen_y;
    int x;
    int y;
  };
  const Case cases[] = {
      {700, 800, 0, 4750, 343, 400},    {700, 800, -3000, 1250, 0, 0},
      {700, 800, 3000, 8250, 685, 800}, {2000, 800, 0, 4750, 343, 400},
      {300, 800, 0, 4750, 150, 400},    {300, 800, 3000, 1250, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // No case expects -1, so an output that was never written would show.
    int x = -1;
    int y = -1;
    DigitalPenManager::MapPoint(c.width, c.height, c.pen_x, c.pen_y, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(DigitalPenTest, ConnectingRegistersOneWindowAtATimeAndOpensThePortOnce) {
  PenWindow second;
  // The first registration gets handle 5 and the next one 6, which lets the calls below tell the
  // two windows apart.
  PenTestDriver::SetNextHandle(5);
  DigitalPenManager* pen = DigitalPenManager::GetInstance();
  EXPECT_TRUE(pen->Connect2Pen(window_.Handle(), board_.get()));
  // A receiver an earlier test left is dropped first.
  Calls first = PenTestDriver::TakeCalls();
  EXPECT_EQ(first.front(), "HCTInitEx(16847616, 0)");
  // Cuts the log down to the registration, so the count of seven holds whether or not an old
  // receiver had to be dropped.
  while (!first.empty() && first.front().rfind("HCTRegisterReceiver(", 0) != 0) {
    first.erase(first.begin());
  }
  ASSERT_EQ(first.size(), 7u);
  // The window handle in this call differs from run to run, so only the last six characters are
  // compared.
  EXPECT_EQ(first[0].substr(first[0].size() - 6), " 1126)");
  EXPECT_EQ(Calls(first.begin() + 1, first.end()),
            (Calls{"HCTSetReceiverOption(5, 1, 1)", "HCTSetReceiverOption(5, 16, 1)",
                   "HCTIsPortOpen()", "HCTPreparePort()", "HCTPortOpen(0, 256, 0)",
                   "HCTSetFocus(5)"}));
  EXPECT_EQ(PenTestDriver::ReceiverWindow(), window_.Handle());

  EXPECT_TRUE(pen->Connect2Pen(second.Handle(), board_.get()));
  const Calls again = PenTestDriver::TakeCalls();
  // The old receiver loses focus and is unregistered, in that order, before the new window takes
  // over.
  EXPECT_EQ(Calls(again.begin() + 1, again.begin() + 3),
            (Calls{"HCTRemoveFocus(5)", "HCTUnregisterReceiver(5)"}));
  // The port is already open, so the check is followed directly by the focus call, with no
  // preparing or opening in between.
  EXPECT_EQ(Calls(again.end() - 2, again.end()), (Calls{"HCTIsPortOpen()", "HCTSetFocus(6)"}));
  EXPECT_EQ(PenTestDriver::ReceiverWindow(), second.Handle());

  pen->SetFocus(false);
  EXPECT_FALSE(PenTestDriver::HasFocus());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DigitalPenTest, LibraryFailuresAreReportedAndAnsweredFalse) {
  struct Case {
    const char* call;
    const char* report;
  };
  // The scripted result is -1, and the report prints it as an unsigned 32-bit number: 4294967295.
  const Case cases[] = {
      {"HCTInitEx", "DigitalPenManager Connect2Pen.HCTInitEx failed, code 4294967295"},
      {"HCTRegisterReceiver",
       "DigitalPenManager Connect2Pen.HCTRegisterReceiver failed, code 4294967295"},
      {"HCTPortOpen", "DigitalPenManager ConnectDigitalPen.HCTPortOpen failed, code 4294967295"},
      {"HCTSetFocus", "DigitalPenManager SetFocus.HCTSetFocus failed, code 4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Installing again clears the previous case's failing result, so one call fails at a time and
    // exactly one report is expected.
    PenTestDriver::Install();
    PenTestDriver::SetResult(c.call, -1);
    reports_.clear();
    const bool open = DigitalPenManager::GetInstance()->Connect2Pen(window_.Handle(), board_.get());
    // A failing focus call is the exception: it is reported, but the connection still counts as
    // made. The other three failures answer false.
    EXPECT_EQ(open, std::string(c.call) == "HCTSetFocus");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], std::string("DigitalPenManager: ") + c.report + " Server 0");
  }
  // Without the library nothing connects.
  PenTestDriver::Uninstall();
  EXPECT_FALSE(DigitalPenManager::GetInstance()->Connect2Pen(window_.Handle(), board_.get()));
}

TEST_F(DigitalPenTest, PacketsDrawOnTheBoardAndRelayThePensOtherMessages) {
  DigitalPenManager::GetInstance()->Connect2Pen(window_.Handle(), board_.get());
  // The first number of a packet is its kind. Kinds 1, 2 and 3 become the three drawing
  // operations. Of the rest, two lead to messages for the window, and the second batch below shows
  // that 18 is the one for reconnecting.
  const std::vector<PenPacket> packets = {
      {1, 0, 4750, 0}, {2, 1500, 4750, 0}, {3, 1500, 4750, 0}, {5, 0, 0, 0},
      {18, 0, 0, 0},   {19, 0, 0, 0},      {16, 0, 0, 0},
  };
  ASSERT_TRUE(PenTestDriver::WritePackets(packets));
  // The library's message has reached the window and the queue has been drained by the time
  // WritePackets returns.
  EXPECT_EQ(PenTestDriver::PendingPackets(), 0);
  ASSERT_EQ(drawn_.size(), 3u);
  EXPECT_EQ(drawn_[0].type, 1);
  EXPECT_EQ(drawn_[2].type, 3);
  // Operations carry positions as fractions of the board, so they are scaled back to pixels, with
  // one pixel allowed for rounding. Pen x 1500 gives 4500 / 6000 * 685, which is about 514.
  EXPECT_NEAR(drawn_[0].x * 700, 343, 1);
  EXPECT_NEAR(drawn_[0].y * 800, 400, 1);
  EXPECT_NEAR(drawn_[1].x * 700, 514, 1);
  EXPECT_EQ(window_.messages, (std::vector<int>{DigitalPenManager::kPenReconnectMessage,
                                                DigitalPenManager::kPenStateMessage}));

  // With drawing off points are read and dropped; messages still come.
  window_.drawing = false;
  window_.messages.clear();
  PenTestDriver::WritePackets({{1, 0, 4750, 0}, {18, 0, 0, 0}});
  EXPECT_EQ(drawn_.size(), 3u);
  EXPECT_EQ(window_.messages, std::vector<int>{DigitalPenManager::kPenReconnectMessage});

  // A board that is gone is no target.
  board_.reset();
  // The manager was given a plain pointer, yet it must notice that the board has been deleted and
  // answer false instead of drawing on it.
  EXPECT_FALSE(DigitalPenManager::GetInstance()->HandlerEvent(true));
}

}  // namespace
